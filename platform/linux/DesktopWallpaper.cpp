/*
 * Sets the wallpaper through the desktop's own command line tools and later puts the user's
 * picture back. show() reads the places where the desktop keeps its picture, remembers their old
 * values in the settings and then writes the new ones. restore() goes through the remembered
 * entries and puts back those places that still hold our picture. Command results arrive in
 * callbacks, so each operation is a chain of callbacks sharing one Flow. A desktop that is not
 * recognised goes to the root window setter, and nothing is remembered for it.
 */
#include "platform/DesktopWallpaper.h"

#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"
#include "platform/CommandRunner.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

namespace {

using Desktop = DesktopWallpaper::Desktop;

struct GsettingsKey
{
    QString schema;
    QString key;
    bool uri;      // a file URI, else a plain path
    bool optional; // missing in older versions of the desktop
};

// An empty list marks a desktop not driven by gsettings, which is what usesGsettings() tests. A
// desktop given keys here therefore takes the gsettings branch in reading, setting and restoring
// alike.
QList<GsettingsKey> gsettingsKeys(Desktop desktop)
{
    switch (desktop) {
    case Desktop::Gnome: {
        const QString schema = QStringLiteral("org.gnome.desktop.background");
        return {{schema, QStringLiteral("picture-uri"), true, false},
                {schema, QStringLiteral("picture-uri-dark"), true, true}};
    }
    case Desktop::Cinnamon:
        return {
            {QStringLiteral("org.cinnamon.desktop.background"), QStringLiteral("picture-uri"), true, false}};
    case Desktop::Mate:
        return {{QStringLiteral("org.mate.background"), QStringLiteral("picture-filename"), false, false}};
    default:
        return {};
    }
}

bool usesGsettings(Desktop desktop)
{
    return !gsettingsKeys(desktop).isEmpty();
}

const QString Gsettings = QStringLiteral("gsettings");
const QString Xfconf = QStringLiteral("xfconf-query");
const QString XfceChannel = QStringLiteral("xfce4-desktop");
const QString DbusSend = QStringLiteral("dbus-send");

// A string in GVariant's text form, as gsettings reads it.
QString gvariantQuote(const QString& text)
{
    // Quote and backslash get a backslash in front: it's becomes 'it\'s'.
    QString out = QStringLiteral("'");
    for (QChar c : text) {
        if (c == u'\\' || c == u'\'')
            out += u'\\';
        out += c;
    }
    return out + u'\'';
}

// The string gsettings printed: quoted in ' or ", with backslash escapes.
QString gvariantUnquote(const QByteArray& printed)
{
    QString text = QString::fromUtf8(printed).trimmed();
    // GVariant text can carry a type annotation in front of the string, which is not part of the
    // value.
    if (text.startsWith(QLatin1String("@s ")))
        text = text.mid(3);
    // Text without a matching pair of quotes is returned as printed, so that a comparison with it
    // simply fails or succeeds on the plain text.
    if (text.size() < 2 || (text.front() != u'\'' && text.front() != u'"') || text.back() != text.front())
        return text;
    QString out;
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        QChar c = text[i];
        // The bound keeps the closing quote from being taken as the escaped character.
        if (c == u'\\' && i + 2 < text.size()) {
            const QChar e = text[++i];
            if (e == u'n')
                c = u'\n';
            else if (e == u't')
                c = u'\t';
            else if (e == u'u' && i + 4 < text.size()) {
                c = QChar(text.mid(i + 1, 4).toUShort(nullptr, 16));
                i += 4;
            } else
                c = e;
        }
        out += c;
    }
    return out;
}

// A JavaScript string literal that carries any text safely.
QString jsString(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            out += c;
        else if (c == u'/' || c == u'.' || c == u'-' || c == u'_' || c == u':')
            out += c;
        else
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return out + u'"';
}

// JavaScript source for the config group of the image plugin. Reading and writing share it, so
// that restore() looks in the same group that show() wrote to.
const QString ImageGroup = QStringLiteral("[\"Wallpaper\", \"org.kde.image\", \"General\"]");

// Prints "index plugin image" for every desktop, both encoded, one a line.
QString kdeReadScript()
{
    // Encoding leaves no spaces inside the values, so a line can be split at its blanks. An empty
    // image still leaves its separating blank behind.
    return QStringLiteral("var ds = desktops();"
                          "for (var i = 0; i < ds.length; ++i) {"
                          " var d = ds[i];"
                          " var plugin = d.wallpaperPlugin;"
                          " d.currentConfigGroup = %1;"
                          " print(i + \" \" + encodeURIComponent(plugin) + \" \""
                          " + encodeURIComponent(d.readConfig(\"Image\")) + \"\\n\");"
                          "}")
        .arg(ImageGroup);
}

QString kdeSetStatement(const QString& index, const QString& plugin, const QString& image)
{
    // The caller's script has to declare ds first. The length test skips a desktop that has gone
    // since it was read, instead of aborting the statements after it. The index goes in as a bare
    // number, while plugin and image go in as string literals.
    return QStringLiteral("if (ds.length > %1) { var d = ds[%1]; d.wallpaperPlugin = %2;"
                          " d.currentConfigGroup = %3; d.writeConfig(\"Image\", %4); }")
        .arg(index, jsString(plugin), ImageGroup, jsString(image));
}

QStringList kdeScriptCall(const QString& script)
{
    return {QStringLiteral("--session"),
            QStringLiteral("--print-reply=literal"),
            QStringLiteral("--dest=org.kde.plasmashell"),
            QStringLiteral("/PlasmaShell"),
            QStringLiteral("org.kde.PlasmaShell.evaluateScript"),
            QStringLiteral("string:") + script};
}

// Plugin and image are held decoded. The index stays text, because it is stored as the place of an
// entry and compared with it later.
struct KdeDesktop
{
    QString index;
    QString plugin;
    QString image;
};

QList<KdeDesktop> parseKdeDesktops(const QByteArray& output)
{
    // Matching line by line skips whatever else the reply contains. Leading blanks are allowed,
    // and plugin and image may be empty, so a desktop without a picture is still listed.
    static const QRegularExpression line(QStringLiteral("^\\s*(\\d+) (\\S*) (\\S*)\\s*$"),
                                         QRegularExpression::MultilineOption);
    QList<KdeDesktop> desktops;
    auto it = line.globalMatch(QString::fromUtf8(output));
    while (it.hasNext()) {
        const auto m = it.next();
        // Decoded only after the split, since the decoded values may contain blanks.
        desktops.append({m.captured(1), QUrl::fromPercentEncoding(m.captured(2).toUtf8()),
                         QUrl::fromPercentEncoding(m.captured(3).toUtf8())});
    }
    return desktops;
}

// Plasma keeps an image as a URL or as a path.
QString kdeImagePath(const QString& image)
{
    const QUrl url(image);
    return url.isLocalFile() ? url.toLocalFile() : image;
}

QString fileUri(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// The place is a schema and key with a space between, an Xfce property path or a Plasma desktop
// index. The old value is kept in the form the setting command takes back: for gsettings that is
// the printed text with its quotes, whereas ours is the plain string.
QJsonObject entry(Desktop desktop, const QString& place, const QString& old, const QString& ours)
{
    return {{QStringLiteral("desktop"), DesktopWallpaper::nameOf(desktop)},
            {QStringLiteral("place"), place},
            {QStringLiteral("old"), old},
            {QStringLiteral("ours"), ours}};
}

// A missing field reads as empty text, so entries without a plugin need no special handling here.
QString field(const QJsonValue& e, const char* name)
{
    return e.toObject().value(QLatin1String(name)).toString();
}

// An unknown name becomes RootWindow, which restoreEntries() treats as settled, so such an entry
// is dropped rather than tried at every restore.
Desktop entryDesktop(const QJsonValue& e)
{
    const QString name = field(e, "desktop");
    for (Desktop d : {Desktop::Gnome, Desktop::Cinnamon, Desktop::Mate, Desktop::Xfce, Desktop::Kde})
        if (DesktopWallpaper::nameOf(d) == name)
            return d;
    return Desktop::RootWindow;
}

// Runs body(i, go on) for i from `i` to n - 1, one after the other as each
// goes on, then `end`. A body that does not go on ends the sequence.
using Body = std::function<void(int i, std::function<void()> goOn)>;
void inSequence(int i, int n, const Body& body, const std::function<void()>& end)
{
    if (i >= n) {
        end();
        return;
    }
    // The step holds copies of body and end, so the sequence lives on after the caller has
    // returned and waits for as long as a command runs. With n = 2 the order is body 0, body 1,
    // end; with n = 0 it is end at once.
    body(i, [i, n, body, end] { inSequence(i + 1, n, body, end); });
}

} // namespace

// The state of one show() or restore(), kept alive by the callbacks that share it. show() uses the
// picture and the found places, restore() the other two lists.
struct DesktopWallpaper::Flow
{
    QString picture;
    QJsonArray found;   // this desktop's places, read before setting ours
    QJsonArray entries; // remembered places being put back
    QJsonArray kept;    // those still to be put back later
};

DesktopWallpaper::Desktop DesktopWallpaper::desktopOf(const QString& xdgCurrentDesktop)
{
    // The variable can list several names, and the first known one decides: "ubuntu:GNOME" passes
    // over ubuntu and gives Gnome. Upper and lower case make no difference.
    for (const QString& part : xdgCurrentDesktop.split(u':', Qt::SkipEmptyParts)) {
        const QString name = part.trimmed().toLower();
        if (name == QLatin1String("gnome") || name == QLatin1String("unity") ||
            name == QLatin1String("pantheon") || name == QLatin1String("budgie") ||
            name == QLatin1String("budgie-desktop") || name == QLatin1String("gnome-classic") ||
            name == QLatin1String("gnome-flashback"))
            return Desktop::Gnome;
        if (name == QLatin1String("x-cinnamon") || name == QLatin1String("cinnamon"))
            return Desktop::Cinnamon;
        if (name == QLatin1String("mate"))
            return Desktop::Mate;
        if (name == QLatin1String("xfce"))
            return Desktop::Xfce;
        if (name == QLatin1String("kde"))
            return Desktop::Kde;
    }
    return Desktop::RootWindow;
}

// These names are stored in the remembered entries and read back by entryDesktop(). Changing one
// would make entries saved under the old name unknown, and their pictures would not be put back.
QString DesktopWallpaper::nameOf(Desktop desktop)
{
    switch (desktop) {
    case Desktop::Gnome:
        return QStringLiteral("gnome");
    case Desktop::Cinnamon:
        return QStringLiteral("cinnamon");
    case Desktop::Mate:
        return QStringLiteral("mate");
    case Desktop::Xfce:
        return QStringLiteral("xfce");
    case Desktop::Kde:
        return QStringLiteral("kde");
    case Desktop::RootWindow:
        break;
    }
    return QStringLiteral("x11");
}

DesktopWallpaper::DesktopWallpaper(Desktop desktop, CommandRunner& runner, SettingsStore& settings,
                                   Wallpaper* rootWindow)
    : m_desktop(desktop), m_runner(runner), m_settings(settings), m_rootWindow(rootWindow)
{
}

DesktopWallpaper::~DesktopWallpaper() = default;

QJsonArray DesktopWallpaper::remembered() const
{
    // Empty or unreadable text gives an empty array, which means that nothing is remembered.
    return QJsonDocument::fromJson(m_settings.readText(SettingsKeys::DesktopWPPrevious).toUtf8()).array();
}

void DesktopWallpaper::remember(const QJsonArray& entries)
{
    // An empty list is saved as empty text instead of "[]", so the setting looks as if it had not
    // been used.
    m_settings.Save(SettingsKeys::DesktopWPPrevious,
                    entries.isEmpty()
                        ? QString()
                        : QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Compact)));
}

void DesktopWallpaper::show(const QString& picture, std::function<void(bool ok)> done)
{
    if (m_desktop == Desktop::RootWindow) {
        if (m_rootWindow)
            m_rootWindow->show(picture, std::move(done));
        else
            done(false);
        return;
    }
    auto flow = std::make_shared<Flow>();
    flow->picture = picture;
    readPlaces(m_desktop, flow, [this, flow, done](bool ok) {
        // If the old values cannot be read, nothing is set, as there would be no way back to them.
        if (!ok) {
            done(false);
            return;
        }
        // Remembered first, so that a crash while setting still lets the next
        // start put the old picture back. A place remembered from an earlier
        // run keeps the wallpaper from before that run.
        QJsonArray entries = remembered();
        for (const QJsonValue& f : std::as_const(flow->found)) {
            // Two entries mean the same place if both desktop and place agree; the other fields do
            // not count, as they hold values.
            bool known = false;
            for (const QJsonValue& e : std::as_const(entries))
                known = known || (field(e, "desktop") == field(f, "desktop") &&
                                  field(e, "place") == field(f, "place"));
            if (!known)
                entries.append(f);
        }
        remember(entries);
        setPlaces(flow, done);
    });
}

// Fills flow->found and changes nothing on the desktop. On failure next(false) ends the chain, and
// found may then hold some of the places, so callers must not use it.
void DesktopWallpaper::readPlaces(Desktop desktop, const std::shared_ptr<Flow>& flow,
                                  std::function<void(bool)> next)
{
    const QString& picture = flow->picture;
    if (usesGsettings(desktop)) {
        const QList<GsettingsKey> keys = gsettingsKeys(desktop);
        inSequence(
            0, keys.size(),
            [this, desktop, keys, flow, next, picture](int i, const std::function<void()>& goOn) {
                const GsettingsKey k = keys[i];
                m_runner.run(Gsettings, {QStringLiteral("get"), k.schema, k.key},
                             [=](const CommandRunner::Result& r) {
                                 if (r.ok()) {
                                     const QString ours = k.uri ? fileUri(picture) : picture;
                                     // The value is kept as printed, quotes included, because
                                     // gsettings accepts the same text when it is set again.
                                     flow->found.append(entry(desktop, k.schema + u' ' + k.key,
                                                              QString::fromUtf8(r.output).trimmed(), ours));
                                 } else if (!k.optional) {
                                     // Not calling goOn ends the sequence here, so next(true)
                                     // cannot follow. An optional key that fails is passed over
                                     // without an entry, and so is neither set nor restored.
                                     next(false);
                                     return;
                                 }
                                 goOn();
                             });
            },
            [next] { next(true); });
        return;
    }
    if (desktop == Desktop::Xfce) {
        // Xfce keeps a picture per monitor and often per workspace, under names that depend on the
        // setup, so the properties are listed first instead of being assumed.
        m_runner.run(Xfconf, {QStringLiteral("-c"), XfceChannel, QStringLiteral("-l")},
                     [this, flow, next, desktop, picture](const CommandRunner::Result& r) {
                         QStringList props;
                         if (r.ok())
                             for (const QByteArray& line : r.output.split('\n')) {
                                 const QString p = QString::fromUtf8(line).trimmed();
                                 // "/backdrop/screen0/monitor0/workspace0/last-image" is taken,
                                 // while a property ending in "/image-style" is not.
                                 if (p.startsWith(QLatin1String("/backdrop/")) &&
                                     (p.endsWith(QLatin1String("/last-image")) ||
                                      p.endsWith(QLatin1String("/image-path"))))
                                     props << p;
                             }
                         // This covers a failed listing as well as one without any picture
                         // property.
                         if (props.isEmpty()) {
                             next(false);
                             return;
                         }
                         inSequence(
                             0, props.size(),
                             [this, props, flow, desktop, picture](int i, const std::function<void()>& goOn) {
                                 m_runner.run(
                                     Xfconf,
                                     {QStringLiteral("-c"), XfceChannel, QStringLiteral("-p"), props[i]},
                                     [=](const CommandRunner::Result& got) {
                                         // A property without a value has nothing to put back.
                                         const QString old =
                                             got.ok() ? QString::fromUtf8(got.output).trimmed() : QString();
                                         flow->found.append(entry(desktop, props[i], old, picture));
                                         goOn();
                                     });
                             },
                             [next] { next(true); });
                     });
        return;
    }
    if (desktop == Desktop::Kde) {
        m_runner.run(DbusSend, kdeScriptCall(kdeReadScript()),
                     [flow, next, desktop, picture](const CommandRunner::Result& r) {
                         const QList<KdeDesktop> desktops =
                             r.ok() ? parseKdeDesktops(r.output) : QList<KdeDesktop>();
                         for (const KdeDesktop& d : desktops) {
                             // The plugin is remembered in addition, because the user may have had
                             // a slideshow or a plain colour, which the image alone could not
                             // bring back.
                             QJsonObject e = entry(desktop, d.index, d.image, fileUri(picture));
                             e.insert(QStringLiteral("plugin"), d.plugin);
                             flow->found.append(e);
                         }
                         // A failed call and a reply without any desktop both end here with an
                         // empty list and count as failure.
                         next(!desktops.isEmpty());
                     });
        return;
    }
    // Reached for RootWindow, which has no places to read; show() deals with that case before it
    // gets here.
    next(false);
}

void DesktopWallpaper::setPlaces(const std::shared_ptr<Flow>& flow, std::function<void(bool)> next)
{
    if (m_desktop == Desktop::Kde) {
        // One script sets every desktop found, so a single call gives a single result, and ds is
        // declared once for all the statements.
        QString script = QStringLiteral("var ds = desktops();");
        for (const QJsonValue& e : std::as_const(flow->found))
            script += kdeSetStatement(field(e, "place"), QStringLiteral("org.kde.image"), field(e, "ours"));
        m_runner.run(DbusSend, kdeScriptCall(script),
                     [next](const CommandRunner::Result& r) { next(r.ok()); });
        return;
    }
    const Desktop desktop = m_desktop;
    // Shared between the callbacks, since they run after this method has returned. A place that
    // fails does not stop the others, but makes the final result false.
    auto allOk = std::make_shared<bool>(true);
    inSequence(
        0, flow->found.size(),
        [this, flow, desktop, allOk](int i, const std::function<void()>& goOn) {
            const QJsonValue e = flow->found[i];
            const QString place = field(e, "place");
            QString program;
            QStringList args;
            if (desktop == Desktop::Xfce) {
                program = Xfconf;
                args = {QStringLiteral("-c"), XfceChannel,     QStringLiteral("-p"), place,
                        QStringLiteral("-s"), field(e, "ours")};
            } else {
                program = Gsettings;
                // Splitting turns "org.mate.background picture-filename" back into the two
                // arguments gsettings expects. The value must be GVariant text and is quoted for
                // that, while xfconf-query above takes it plain.
                args = QStringList{QStringLiteral("set")} + place.split(u' ') +
                       QStringList{gvariantQuote(field(e, "ours"))};
            }
            m_runner.run(program, args, [allOk, goOn](const CommandRunner::Result& r) {
                *allOk = *allOk && r.ok();
                goOn();
            });
        },
        [next, allOk] { next(*allOk); });
}

void DesktopWallpaper::restore(std::function<void(bool ok)> done)
{
    auto flow = std::make_shared<Flow>();
    flow->entries = remembered();
    // With nothing remembered there is nothing to undo, which counts as success.
    if (flow->entries.isEmpty()) {
        done(true);
        return;
    }
    restoreEntries(flow, 0, std::move(done));
}

// Handles one entry and calls itself with the next index once that entry's commands have answered.
// The saved list stays untouched until the end, so an interrupted run starts again with all
// entries.
void DesktopWallpaper::restoreEntries(const std::shared_ptr<Flow>& flow, int index,
                                      std::function<void(bool)> done)
{
    if (index == flow->entries.size()) {
        // Replaces the saved list with the entries that failed. If the second of three fails, that
        // one stays remembered and done gets false.
        remember(flow->kept);
        done(flow->kept.isEmpty());
        return;
    }
    const QJsonValue e = flow->entries[index];
    // The entry's own desktop counts, not m_desktop: an entry left from a session on another
    // desktop is put back with that desktop's tool.
    const Desktop desktop = entryDesktop(e);
    const QString place = field(e, "place"), ours = field(e, "ours"), old = field(e, "old");
    // Done with this place: put back or left to the user's choice; or kept for another try.
    auto next = [this, flow, index, done, e](bool settled) {
        if (!settled)
            flow->kept.append(e);
        restoreEntries(flow, index + 1, done);
    };
    // The entry is settled only if the command succeeded; otherwise it is kept and tried again at
    // the next restore.
    auto putBack = [this, next](const QString& program, const QStringList& args) {
        m_runner.run(program, args, [next](const CommandRunner::Result& r) { next(r.ok()); });
    };
    if (usesGsettings(desktop)) {
        const QStringList key = place.split(u' ');
        m_runner.run(Gsettings, QStringList{QStringLiteral("get")} + key,
                     [=](const CommandRunner::Result& r) {
                         // A failed read says nothing about the current picture, so the entry is
                         // kept. A value other than ours means the picture was changed since, and
                         // that choice stays. Our own picture gives way to the old value.
                         if (!r.ok())
                             next(false);
                         else if (gvariantUnquote(r.output) != ours)
                             next(true);
                         else
                             putBack(Gsettings, QStringList{QStringLiteral("set")} + key + QStringList{old});
                     });
    } else if (desktop == Desktop::Xfce) {
        m_runner.run(Xfconf, {QStringLiteral("-c"), XfceChannel, QStringLiteral("-p"), place},
                     [=](const CommandRunner::Result& r) {
                         // The same three cases as for gsettings, but xfconf-query prints the
                         // plain value, so trimming is enough before the comparison.
                         if (!r.ok())
                             next(false);
                         else if (QString::fromUtf8(r.output).trimmed() != ours)
                             next(true);
                         else
                             putBack(Xfconf, {QStringLiteral("-c"), XfceChannel, QStringLiteral("-p"), place,
                                              QStringLiteral("-s"), old});
                     });
    } else if (desktop == Desktop::Kde) {
        const QString plugin = field(e, "plugin");
        // Plasma is asked for its present state again, because pictures and desktops may have
        // changed since show().
        m_runner.run(DbusSend, kdeScriptCall(kdeReadScript()), [=](const CommandRunner::Result& r) {
            if (!r.ok()) {
                next(false);
                return;
            }
            for (const KdeDesktop& d : parseKdeDesktops(r.output)) {
                if (d.index != place)
                    continue;
                // Another plugin also means that the user chose something new. Both images are
                // reduced to paths, since Plasma may report the URL we set as a plain path.
                if (d.plugin != QLatin1String("org.kde.image") ||
                    kdeImagePath(d.image) != kdeImagePath(ours)) {
                    next(true);
                    return;
                }
                // Puts back plugin and image together for this one desktop. An entry without a
                // plugin falls back to the image plugin, so that the old picture can be shown.
                putBack(DbusSend,
                        kdeScriptCall(
                            QStringLiteral("var ds = desktops();") +
                            kdeSetStatement(
                                place, plugin.isEmpty() ? QStringLiteral("org.kde.image") : plugin, old)));
                return;
            }
            next(true); // that desktop is gone
        });
    } else {
        next(true); // nothing kept for good
    }
}
