/*
 * Runs the GoogleTest suite under QCoreApplication, with the private folders set up first.
 */
#include "support/PrivateFolders.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    PrivateFolders folders;
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
