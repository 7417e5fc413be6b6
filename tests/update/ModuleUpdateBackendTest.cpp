#include "update/ModuleUpdateBackend.h"

#include "chart/SvgDevice.h"
#include "platform/ModuleLoader.h"
#include "platform/sound/SoundOutput.h"
#include "support/TempDir.h"
#include "update/UpdateFetcher.h"
#include "updatemodule/UpdateSignature.h"
#include "update/UpdateTestSupport.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>

// The program reaches the update's libraries only through the module; the
// module built beside the program must do the same work as the linked code.
TEST(ModuleUpdateBackend, TheBuiltModuleVerifiesAndExtracts)
{
    ModuleUpdateBackend backend;
    ASSERT_NE(backend.loaded(), nullptr) << backend.error().toStdString();

    const auto key = UpdateSignature::generateKeyPair();
    const QByteArray archive =
        UpdateTestSupport::encryptedZip({{"kalotrix", "program"}, {"history.dat", "Neu"}}, "kT4+wZ9!q");
    const QByteArray signature = UpdateSignature::sign(archive, key.secretKey);
    EXPECT_TRUE(backend.verify(archive, signature, QString::fromLatin1(key.publicKey)));
    EXPECT_FALSE(backend.verify(archive + "x", signature, QString::fromLatin1(key.publicKey)));

    TempDir dir;
    const auto unzipped = backend.extract(archive, dir.file("work"), "kT4+wZ9!q", {});
    ASSERT_TRUE(unzipped.ok) << unzipped.error.toStdString();
    EXPECT_EQ(TempDir::read(dir.file("work/kalotrix")), "program");
    EXPECT_NE(backend.transfer({}, {}, nullptr), nullptr);
}

// A missing or foreign module is an installation fault: every update step
// fails with a message naming the module, and nothing is extracted.
TEST(ModuleUpdateBackend, WithoutTheModuleEveryStepFailsAndSaysWhy)
{
    TempDir dir;
    TempDir::write(dir.file("not-a-library.so"), "text");
    for (const QString& path : {dir.file("missing.so"), dir.file("not-a-library.so")}) {
        SCOPED_TRACE(path.toStdString());
        ModuleUpdateBackend backend(path);
        QString error;
        EXPECT_EQ(backend.transfer({}, {}, &error), nullptr);
        EXPECT_TRUE(error.startsWith("Das Update-Modul konnte nicht geladen werden: "))
            << error.toStdString();
        EXPECT_FALSE(backend.verify("message", "signature", "key"));
        const auto unzipped =
            backend.extract(UpdateTestSupport::encryptedZip({{"a", "b"}}, "p"), dir.file("w"), "p", {});
        EXPECT_FALSE(unzipped.ok);
        EXPECT_EQ(unzipped.error, error);
        EXPECT_FALSE(QDir(dir.file("w")).exists());
        // Offline is for the system to say; the request itself reports the fault.
        EXPECT_TRUE(backend.isOnline());

        UpdateFetcher fetcher(backend);
        bool finished = false;
        UpdateFetcher::Result result;
        QObject::connect(&fetcher, &UpdateFetcher::finished, [&](const UpdateFetcher::Result& r) {
            finished = true;
            result = r;
        });
        fetcher.getText(QUrl("http://127.0.0.1:9/version.dat"));
        EXPECT_FALSE(finished); // reported after the call, as every request
        const QDeadlineTimer deadline(5000);
        while (!finished && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_TRUE(finished);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.aborted);
        EXPECT_EQ(result.error, error);
        EXPECT_FALSE(fetcher.busy());
    }
}

// A module left from another release is refused with a message before
// anything of it is called: the update, sound and SVG modules alike.
TEST(ModuleLoader, AModuleOfAnotherInterfaceIsRefused)
{
    const struct
    {
        const char* what;
        QString real;
        const char* interfaceName;
        int expected;
        const char* createName;
    } cases[] = {
        {"update", ModuleUpdateBackend().modulePath(), updateBackendInterfaceName, updateBackendInterface,
         createUpdateBackendName},
        {"sound", KALOTRIX_SOUND_MODULE, soundOutputInterfaceName, soundOutputInterface,
         createSoundOutputName},
        {"SVG", KALOTRIX_SVG_MODULE, svgDeviceInterfaceName, svgDeviceInterface, createSvgDeviceName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_NE(
            ModuleLoader::resolve(c.real, "Das Modul", c.interfaceName, c.expected, c.createName, &error),
            nullptr)
            << error.toStdString();
        EXPECT_EQ(ModuleLoader::resolve(KALOTRIX_OTHER_MODULE, "Das Modul", c.interfaceName, c.expected,
                                        c.createName, &error),
                  nullptr);
        EXPECT_EQ(error, QStringLiteral("Das Modul \"%1\" gehört zu einer anderen Version von Kalotrix.")
                             .arg(KALOTRIX_OTHER_MODULE));
    }
    ModuleUpdateBackend other(KALOTRIX_OTHER_MODULE);
    EXPECT_EQ(other.loaded(), nullptr);
    EXPECT_TRUE(other.error().contains("anderen Version")) << other.error().toStdString();
}
