// A program linked with a RUNPATH into a build tree, which a release must refuse.
int main()
{
    return 0;
}
