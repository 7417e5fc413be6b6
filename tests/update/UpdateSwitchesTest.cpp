/*
 * Drives the two automatic update switches, local and Internet, through their menu handlers, with
 * settings in memory and prepared answers to the questions. Each case stores a starting state,
 * loads it into UpdateSwitches, clicks one entry and compares the question asked, the stored
 * values and the values held by the object. A second test covers which public key the settings
 * return with and without a stored value.
 */
#include "update/UpdateSwitches.h"

#include "core/MemorySettingsStore.h"
#include "support/FakeMessages.h"

#include <gtest/gtest.h>

TEST(UpdateSwitchesTest, TheTwoSwitchesExcludeEachOther)
{
    using A = MessageService::Answer;
    // Going from Internet to local is advised against and asks for confirmation; the text for the
    // other direction announces the change instead, but can still be cancelled.
    const QString localText =
        "'Automatisches Update (lokal)' kann nicht zusammen mit 'Automatisches Update "
        "(Internet)' verwendet werden.\nEs wird empfohlen, Kalotrix über das Internet zu "
        "aktualisieren.\n\nMöchten Sie wirklich das Internet-Update deaktivieren und "
        "stattdessen das lokale Update verwenden?";
    const QString internetText =
        "'Automatisches Update (Internet)' kann nicht zusammen mit 'Automatisches "
        "Update (lokal)' verwendet werden.\nKalotrix deaktiviert jetzt das lokale Update "
        "und aktiviert das Internet-Update.";
    // No case starts with both switches on. A question is expected only when the clicked switch is
    // off and the other one is on.
    const struct
    {
        const char* what;
        bool local;                       // the entry clicked
        QString autoUpdate, autoInternet; // stored before
        QList<A> answers;
        QString asked;
        QString autoUpdateAfter, autoInternetAfter;
    } cases[] = {
        {"local on", true, "0", "0", {}, "", "1", "0"},
        {"local off", true, "1", "0", {}, "", "0", "0"},
        {"local over Internet, yes", true, "0", "1", {A::Yes}, localText, "1", "0"},
        {"local over Internet, no", true, "0", "1", {A::No}, localText, "0", "1"},
        {"Internet on", false, "0", "0", {}, "", "0", "1"},
        {"Internet off", false, "0", "1", {}, "", "0", "0"},
        {"Internet over local, OK", false, "1", "0", {A::Yes}, internetText, "0", "1"},
        {"Internet over local, cancel", false, "1", "0", {A::Cancel}, internetText, "1", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemorySettingsStore settings;
        FakeMessages messages;
        messages.answers = c.answers;
        // The values must be stored before the two read calls, which load them into the object
        // ahead of the click.
        settings.Save("AutoUpdate", c.autoUpdate);
        settings.Save("AutoInternetUpdate", c.autoInternet);
        UpdateSwitches switches(settings, messages);
        switches.readAutoUpdate();
        switches.readAutoInternetUpdate();
        if (c.local)
            switches.MnuAutoUpdate();
        else
            switches.MnuAutoInternetUpdate();
        // Joining all messages also catches a question too many: with none asked the result is
        // empty, and a second one would lengthen the text.
        EXPECT_EQ(messages.asked.join(""), c.asked);
        EXPECT_EQ(settings.Get("AutoUpdate"), c.autoUpdateAfter);
        EXPECT_EQ(settings.Get("AutoInternetUpdate"), c.autoInternetAfter);
        // The object's own values are checked next to the stored ones, so a click that updates
        // only one side fails. After a "no" or a cancel both must still show the state from
        // before.
        EXPECT_EQ(switches.autoUpdate(), c.autoUpdateAfter.toInt());
        EXPECT_EQ(switches.autoInternetUpdate(), c.autoInternetAfter.toInt());
    }
}

// The publisher's key a release build brings is the default; the user's
// setting wins; a build without it keeps the empty default.
TEST(UpdateSettingsTest, ThePublicKeyDefaultIsTheBuildsAndTheSettingWins)
{
    MemorySettingsStore settings;
    // Nothing has been saved in this fresh store yet, so the read falls back to the default.
    EXPECT_EQ(settings.readText(SettingsKeys::UpdatePublicKey), QString(KALOTRIX_UPDATE_PUBLIC_KEY));
    settings.Save(SettingsKeys::UpdatePublicKey, "own key");
    EXPECT_EQ(settings.readText(SettingsKeys::UpdatePublicKey), "own key");
}
