/*
 * Command line tool with two commands: keygen has Publisher make a key and prints the lines built
 * from it, release collects option pairs into a Publisher::Release and hands that to
 * Publisher::publish. Results go to stdout and errors to stderr. The exit code is 0 on success, 1
 * when a step fails and 2 when the command line is wrong.
 */
#include "core/SettingsKeys.h"
#include "publish/Publisher.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace {

int usage()
{
    QTextStream(stderr)
        << "usage:\n"
           "  kalotrix-publish keygen <secret-key-file>\n"
           "  kalotrix-publish release --key <secret-key-file> --stage <prefix> --out <folder>\n"
           "        [--password-file <file>] [--info <file>] [--history <file>]\n"
           "        [--system-file <name in <prefix>/lib/kalotrix>]\n";
    return 2;
}

bool readFile(const QString& path, QByteArray* out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << "kalotrix-publish: cannot read " << path << '\n';
        return false;
    }
    *out = f.readAll();
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString error;
    if (args.size() == 2 && args[0] == u"keygen") {
        const QByteArray pk = Publisher::generateKey(args[1], &error);
        if (pk.isEmpty()) {
            QTextStream(stderr) << "kalotrix-publish: " << error << '\n';
            return 1;
        }
        QTextStream(stdout) << Publisher::keyLines(pk);
        return 0;
    }
    // Options come in pairs after the command word, so a valid count is odd: release with three
    // options gives 1 + 3 * 2 = 7.
    if (args.isEmpty() || args[0] != u"release" || args.size() % 2 != 1)
        return usage();
    Publisher::Release r;
    // The archive password is the program's setting; its default unless told.
    r.password = QByteArray(SettingsKeys::ArchivePassword.text);
    QString keyFile;
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        const QString& opt = args[i];
        const QString& value = args[i + 1];
        // A file option whose readFile fails drops through to the last branches, which tell it
        // from an unknown option: the read error is already printed, so it ends with 1 instead of
        // the usage text. A password file counts up to its first line feed, while info and history
        // are taken whole.
        QByteArray bytes;
        if (opt == u"--key")
            keyFile = value;
        else if (opt == u"--stage")
            r.stage = value;
        else if (opt == u"--out")
            r.out = value;
        else if (opt == u"--system-file")
            r.systemFile = value;
        else if (opt == u"--password-file" && readFile(value, &bytes))
            r.password = bytes.split('\n').value(0);
        else if (opt == u"--info" && readFile(value, &bytes))
            r.info = bytes;
        else if (opt == u"--history" && readFile(value, &bytes))
            r.history = bytes;
        else if (opt != u"--password-file" && opt != u"--info" && opt != u"--history")
            return usage();
        else
            return 1;
    }
    if (keyFile.isEmpty() || r.stage.isEmpty() || r.out.isEmpty())
        return usage();
    if (!readFile(keyFile, &r.secretKey))
        return 1;
    if (!Publisher::publish(r, &error)) {
        QTextStream(stderr) << "kalotrix-publish: " << error << '\n';
        return 1;
    }
    QTextStream(stdout) << "published to " << r.out << '\n';
    return 0;
}
