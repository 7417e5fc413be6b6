/*
 * Lets DesktopWallpaper run its commands against an imitation desktop that keeps gsettings keys,
 * xfconf properties and Plasma desktops in containers. The fixture's show() and restore() each
 * build a new DesktopWallpaper, so only the settings and the imitation desktop carry anything from
 * one to the other, as between two runs of the program. A typical test sets an old wallpaper,
 * shows the picture, perhaps changes something in between, restores and compares. The text under
 * DesktopWPPrevious has to survive a failed restore and be gone after a successful one.
 */
#include "platform/DesktopWallpaper.h"

#include "core/MemorySettingsStore.h"
#include "core/SettingsKeys.h"
#include "platform/CommandRunner.h"
#include "support/FakeWallpaper.h"

#include <gtest/gtest.h>
#include <QMap>
#include <QRegularExpression>
#include <QUrl>

namespace {

// A desktop behind the commands: gsettings keys, xfconf properties and Plasma
// desktops that the commands read and change, as the real ones would.
class FakeDesktop : public CommandRunner
{
public:
    // Calls done before it returns. The fixture's show() and restore() depend on this, since they
    // return a result that the callback sets.
    void run(const QString& program, const QStringList& args, Done done) override
    {
        // Noted even when the program cannot be started, so calls lists attempts, not successes.
        calls << (QStringList{program} + args).join(u' ');
        Result r;
        r.started = available;
        // Two kinds of failure are kept apart: a program that does not start leaves started false,
        // while one that runs but finds no such key or property ends with exit code 1.
        if (available)
            r.exitCode = answer(program, args, r.output) ? 0 : 1;
        done(r);
    }

    QMap<QString, QString> gsettings;      // "schema key" -> GVariant text
    QMap<QString, QString> xfconf;         // property -> value
    QList<QPair<QString, QString>> plasma; // plugin, image per desktop
    bool available = true;
    QStringList calls;

private:
    bool answer(const QString& program, const QStringList& a, QByteArray& out)
    {
        if (program == "gsettings") {
            // The arguments are the verb, the schema, the key and, for a set, the new value.
            // Schema and key joined by a space form the map key, as in "org.mate.background
            // picture-filename".
            const QString key = a.value(1) + ' ' + a.value(2);
            // A key can be neither read nor set unless the test has created it. Leaving one out
            // imitates a desktop version without that key.
            if (!gsettings.contains(key))
                return false;
            if (a.value(0) == "get")
                out = gsettings[key].toUtf8() + '\n';
            else
                gsettings[key] = a.value(3);
            return true;
        }
        if (program == "xfconf-query") {
            // Lists the property names without their values, one per line.
            if (a.contains("-l")) {
                out = QStringList(xfconf.keys()).join('\n').toUtf8() + '\n';
                return true;
            }
            // The word after -p is the property. With -s the word after it is the new value;
            // without -s the call is a read.
            const QString prop = a.value(a.indexOf("-p") + 1);
            if (!xfconf.contains(prop))
                return false;
            if (a.contains("-s"))
                xfconf[prop] = a.value(a.indexOf("-s") + 1);
            else
                out = xfconf[prop].toUtf8() + '\n';
            return true;
        }
        if (program == "dbus-send") {
            // The script is the last argument, behind the type prefix that dbus-send requires.
            const QString script = a.last().mid(QStringLiteral("string:").size());
            // A script that prints is taken as the query, and any other as one that sets
            // wallpapers.
            if (script.contains("print(")) {
                // The reply begins with blanks, so its reader has to cope with them before the
                // first number.
                out = "   ";
                for (int i = 0; i < plasma.size(); ++i)
                    out += QByteArray::number(i) + ' ' + QUrl::toPercentEncoding(plasma[i].first) + ' ' +
                           QUrl::toPercentEncoding(plasma[i].second) + '\n';
                return true;
            }
            static const QRegularExpression set(
                R"re(ds\[(\d+)\]; d\.wallpaperPlugin = "([^"]*)";.*?writeConfig\("Image", "([^"]*)"\))re");
            for (auto it = set.globalMatch(script); it.hasNext();) {
                const auto m = it.next();
                plasma[m.captured(1).toInt()] = {unescape(m.captured(2)), unescape(m.captured(3))};
            }
            return true;
        }
        return false;
    }
    static QString unescape(QString s)
    {
        static const QRegularExpression u(R"re(\\u([0-9a-f]{4}))re");
        QRegularExpressionMatch m;
        while ((m = u.match(s)).hasMatch())
            s.replace(m.capturedStart(), 6, QChar(m.captured(1).toUShort(nullptr, 16)));
        return s;
    }
};

const QString Picture = "/home/anna/.local/share/kalotrix/DesktopWP.bmp";
// The inner single quotes belong to the value: gsettings takes and prints strings as GVariant
// text.
const QString PictureUri = "'file:///home/anna/.local/share/kalotrix/DesktopWP.bmp'";
const QString GnomeUri = "org.gnome.desktop.background picture-uri";
const QString GnomeDark = "org.gnome.desktop.background picture-uri-dark";

class DesktopWallpaperTest : public ::testing::Test
{
protected:
    // One run of the program: shows the picture, or restores at its start.
    bool show(DesktopWallpaper::Desktop d)
    {
        DesktopWallpaper w(d, desktop, settings, &root);
        // Stays false if the callback has not run by the time show() returns, so a missing answer
        // counts as a failure.
        bool result = false;
        w.show(Picture, [&](bool ok) { result = ok; });
        return result;
    }
    // The default is not the desktop the picture was shown under, so the restore has to find the
    // right commands from what was remembered.
    bool restore(DesktopWallpaper::Desktop d = DesktopWallpaper::Desktop::RootWindow)
    {
        DesktopWallpaper w(d, desktop, settings, &root);
        bool result = false;
        w.restore([&](bool ok) { result = ok; });
        return result;
    }
    QString remembered() const { return settings.readText(SettingsKeys::DesktopWPPrevious); }

    FakeDesktop desktop;
    MemorySettingsStore settings;
    FakeWallpaper root;
};

} // namespace

TEST(DesktopWallpaperChoice, XdgCurrentDesktopNamesTheDesktop)
{
    using D = DesktopWallpaper::Desktop;
    // The value is a list separated by colons, and a later entry can decide, as in "foo:KDE". Case
    // does not matter for "xfce", and unknown or empty names fall back to the root window.
    const std::pair<const char*, D> cases[] = {
        {"GNOME", D::Gnome},
        {"ubuntu:GNOME", D::Gnome},
        {"gnome-classic:GNOME", D::Gnome},
        {"Unity", D::Gnome},
        {"Pantheon", D::Gnome},
        {"Budgie:GNOME", D::Gnome},
        {"X-Cinnamon", D::Cinnamon},
        {"MATE", D::Mate},
        {"XFCE", D::Xfce},
        {"xfce", D::Xfce},
        {"KDE", D::Kde},
        {"LXQt", D::RootWindow},
        {"LXDE", D::RootWindow},
        {"i3", D::RootWindow},
        {"", D::RootWindow},
        {"foo:KDE", D::Kde},
    };
    for (const auto& [xdg, expected] : cases)
        EXPECT_EQ(DesktopWallpaper::desktopOf(xdg), expected) << xdg;
}

TEST_F(DesktopWallpaperTest, GnomeShowsOursInBothSchemesAndTheNextStartPutsTheOldBack)
{
    desktop.gsettings[GnomeUri] = "'file:///usr/share/backgrounds/old.png'";
    desktop.gsettings[GnomeDark] = "'file:///usr/share/backgrounds/old-dark.png'";
    ASSERT_TRUE(show(DesktopWallpaper::Desktop::Gnome));
    EXPECT_EQ(desktop.gsettings[GnomeUri], PictureUri);
    EXPECT_EQ(desktop.gsettings[GnomeDark], PictureUri);
    EXPECT_FALSE(remembered().isEmpty());

    // The next start, under any desktop: the remembered desktop's commands put it back.
    EXPECT_TRUE(restore());
    EXPECT_EQ(desktop.gsettings[GnomeUri], "'file:///usr/share/backgrounds/old.png'");
    EXPECT_EQ(desktop.gsettings[GnomeDark], "'file:///usr/share/backgrounds/old-dark.png'");
    EXPECT_TRUE(remembered().isEmpty());
    // Nothing remembered: nothing to run.
    desktop.calls.clear();
    EXPECT_TRUE(restore());
    EXPECT_TRUE(desktop.calls.isEmpty());
}

TEST_F(DesktopWallpaperTest, AWallpaperTheUserChoseMeanwhileStays)
{
    desktop.gsettings[GnomeUri] = "'file:///old.png'";
    ASSERT_TRUE(show(DesktopWallpaper::Desktop::Gnome)); // an older GNOME: no dark key
    // The missing key may be asked for, but no attempt to set it may follow.
    EXPECT_FALSE(desktop.calls.join('\n').contains("set org.gnome.desktop.background picture-uri-dark"));
    desktop.gsettings[GnomeUri] = "'file:///users-own.jpg'";
    // Leaving the user's choice alone counts as success, and the remembered wallpaper is dropped.
    EXPECT_TRUE(restore());
    EXPECT_EQ(desktop.gsettings[GnomeUri], "'file:///users-own.jpg'");
    EXPECT_TRUE(remembered().isEmpty());
}

TEST_F(DesktopWallpaperTest, TheOldWallpaperIsKeptUntilItHasBeenPutBack)
{
    desktop.gsettings["org.cinnamon.desktop.background picture-uri"] = "'file:///old.png'";
    ASSERT_TRUE(show(DesktopWallpaper::Desktop::Cinnamon));
    desktop.available = false; // no session bus at this start
    EXPECT_FALSE(restore());
    EXPECT_FALSE(remembered().isEmpty());
    // Shown again before it could be put back: the old one is still the one from before.
    desktop.available = true;
    // The desktop is showing our own picture by now. Remembering that as the old wallpaper would
    // lose old.png, and the restore below shows that it is not lost.
    ASSERT_TRUE(show(DesktopWallpaper::Desktop::Cinnamon));
    EXPECT_TRUE(restore());
    EXPECT_EQ(desktop.gsettings["org.cinnamon.desktop.background picture-uri"], "'file:///old.png'");
}

TEST_F(DesktopWallpaperTest, MateTakesAPathAndQuotesAreKept)
{
    // GVariant text uses double quotes when the string contains an apostrophe. The restore has to
    // bring back exactly this text, not a newly quoted one.
    desktop.gsettings["org.mate.background picture-filename"] = "\"/home/anna/Anna's.jpg\"";
    ASSERT_TRUE(show(DesktopWallpaper::Desktop::Mate));
    EXPECT_EQ(desktop.gsettings["org.mate.background picture-filename"], "'" + Picture + "'");
    EXPECT_TRUE(restore());
    EXPECT_EQ(desktop.gsettings["org.mate.background picture-filename"], "\"/home/anna/Anna's.jpg\"");
}

TEST_F(DesktopWallpaperTest, XfceSetsEveryMonitorAndPutsBackOnlyWhatStillShowsOurs)
{
    const QString a = "/backdrop/screen0/monitorHDMI-1/workspace0/last-image";
    const QString b = "/backdrop/screen0/monitoreDP-1/workspace0/last-image";
    desktop.xfconf[a] = "/usr/share/backgrounds/xfce/a.svg";
    desktop.xfconf[b] = "/usr/share/backgrounds/xfce/b.svg";
    // A neighbouring property that holds no image. Writing to everything in the list would
    // overwrite it.
    desktop.xfconf["/backdrop/screen0/monitorHDMI-1/workspace0/image-style"] = "5";
    ASSERT_TRUE(show(DesktopWallpaper::Desktop::Xfce));
    EXPECT_EQ(desktop.xfconf[a], Picture);
    EXPECT_EQ(desktop.xfconf[b], Picture);
    EXPECT_EQ(desktop.xfconf["/backdrop/screen0/monitorHDMI-1/workspace0/image-style"], "5");
    // Only one of the two monitors changes, so each has to be judged by its own current value.
    desktop.xfconf[b] = "/home/anna/mine.png";
    EXPECT_TRUE(restore());
    EXPECT_EQ(desktop.xfconf[a], "/usr/share/backgrounds/xfce/a.svg");
    EXPECT_EQ(desktop.xfconf[b], "/home/anna/mine.png");
}

TEST_F(DesktopWallpaperTest, XfceWithoutImagePropertiesFails)
{
    // The listing itself succeeds but names no image property. With nothing to set, showing fails,
    // and nothing is remembered.
    EXPECT_FALSE(show(DesktopWallpaper::Desktop::Xfce));
    EXPECT_TRUE(remembered().isEmpty());
}

TEST_F(DesktopWallpaperTest, PlasmaThroughItsShellScripting)
{
    // The second desktop has another plugin and quotes in its path, so the restore has to bring
    // back the plugin as well as the image, and the quotes have to survive the trip through the
    // script.
    desktop.plasma = {{"org.kde.image", "file:///usr/share/wallpapers/Next/"},
                      {"org.kde.slideshow", "file:///home/anna/\"Urlaub\"/1.jpg"}};
    ASSERT_TRUE(show(DesktopWallpaper::Desktop::Kde));
    for (const auto& d : std::as_const(desktop.plasma)) {
        EXPECT_EQ(d.first, "org.kde.image");
        EXPECT_EQ(d.second, QUrl::fromLocalFile(Picture).toString());
    }
    for (const QString& call : std::as_const(desktop.calls))
        EXPECT_TRUE(call.startsWith("dbus-send --session --print-reply=literal --dest=org.kde.plasmashell"));
    EXPECT_TRUE(restore());
    EXPECT_EQ(desktop.plasma[0],
              qMakePair(QString("org.kde.image"), QString("file:///usr/share/wallpapers/Next/")));
    EXPECT_EQ(desktop.plasma[1],
              qMakePair(QString("org.kde.slideshow"), QString("file:///home/anna/\"Urlaub\"/1.jpg")));
}

TEST_F(DesktopWallpaperTest, WithoutADesktopServiceShowingFails)
{
    desktop.available = false;
    for (auto d :
         {DesktopWallpaper::Desktop::Gnome, DesktopWallpaper::Desktop::Xfce, DesktopWallpaper::Desktop::Kde})
        EXPECT_FALSE(show(d));
    // A failed show leaves nothing behind that a later start would try to put back.
    EXPECT_TRUE(remembered().isEmpty());
}

TEST_F(DesktopWallpaperTest, OtherDesktopsUseTheRootWindow)
{
    EXPECT_TRUE(show(DesktopWallpaper::Desktop::RootWindow));
    // The root window object receives the plain path, and no desktop command is run.
    EXPECT_EQ(root.shown, QStringList{Picture});
    EXPECT_TRUE(desktop.calls.isEmpty());
    root.showSucceeds = false;
    // Its failure is passed on to the caller unchanged.
    EXPECT_FALSE(show(DesktopWallpaper::Desktop::RootWindow));
}
