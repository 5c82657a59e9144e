// The option catalogue of the settings window: every option's control, where it is stored and how
// its text or state converts in each direction (ApplyChanges writes, GetProperties shows), and
// the language and character-set lists.
#include <QDir>
#include <algorithm>
#include <exception>
#include <optional>

#include "core/CharsetNames.h"
#include "core/AppInfo.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "platform/VbRuntime.h"
#include "platform/ui/Conversions.h"
#include "platform/ui/EnhancedButton.h"
#include "settings/frmGen_Properties.h"

namespace brivon {

namespace {

constexpr int kErrInvalidPropertyValue = 380;
constexpr int kErrInvalidArrayIndex = 381;

// Throwing leaves the running save or load at once, before its assignment, so the record member or
// control keeps its former value. The description set here is what failureOf passes on to the
// message box.
[[noreturn]] void fail(int number) {
    QString description;
    if (number == kErrInvalidPropertyValue) description = QStringLiteral("Invalid property value");
    if (number == kErrInvalidArrayIndex)
        description = QStringLiteral("Invalid property array index");
    throw VbError(number, QStringLiteral("frmGen_Properties"), description);
}

// The description of a failed body, nothing when it ran through.
template <class F>
std::optional<QString> failureOf(F&& body) noexcept {
    // VbError is caught first so that its own description is used. The last handler matters
    // because the function is noexcept: an exception getting past it would end the program.
    try {
        body();
        return std::nullopt;
    } catch (const VbError& e) {
        return e.description;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

// Has no general body, so a record member of a type other than the three below does not link until
// a conversion is added for it.
template <class T>
std::optional<T> narrowed(double v);
template <>
std::optional<quint8> narrowed<quint8>(double v) {
    return vb::CByte(v);
}
template <>
std::optional<qint16> narrowed<qint16>(double v) {
    return vb::CInt(v);
}
template <>
std::optional<qint32> narrowed<qint32>(double v) {
    return vb::CLng(v);
}

// Throws an overflow when the value does not fit the member's type: 300 for a byte member is
// refused instead of wrapping to 44.
template <class T>
T fitting(double v) {
    const std::optional<T> r = narrowed<T>(v);
    if (!r) fail(vb::kErrOverflow);
    return *r;
}

// "whole": the whole text in the computer's number format, halves to the even neighbour.
template <class T>
T wholeNumber(const QString& text) {
    // "12 min" is a type mismatch here, while leadingNumber reads 12 from it. "2.5" gives 2 and
    // "3.5" gives 4.
    const std::optional<double> n = vb::textToNumber(text);
    if (!n) fail(vb::kErrTypeMismatch);
    return fitting<T>(*n);
}

// "leading": the number the text begins with, 0 when it begins with none.
template <class T>
T leadingNumber(const QString& text) {
    // Text such as "abc" becomes 0 without an error, but a number too large for the member still
    // overflows.
    return fitting<T>(vb::Val(text));
}

// A check box state as stored: 0 clear, 1 ticked, 2 greyed.
int stateOf(const QCheckBox* box) {
    // Mapped by hand because Qt numbers the states differently: its partly checked is 1 and its
    // checked is 2, so a plain cast would swap ticked and greyed.
    switch (box->checkState()) {
        case Qt::Checked:
            return 1;
        case Qt::PartiallyChecked:
            return 2;
        default:
            return 0;
    }
}

// Reverse of stateOf. A stored value such as 3 or -1 throws and leaves the box as it was.
void showState(QCheckBox* box, double value) {
    if (value == 0)
        box->setCheckState(Qt::Unchecked);
    else if (value == 1)
        box->setCheckState(Qt::Checked);
    else if (value == 2)
        box->setCheckState(Qt::PartiallyChecked);
    else
        fail(kErrInvalidPropertyValue);
}

void showPosition(QComboBox* list, int position) {
    // -1 is allowed and means no choice; a list of three rows takes -1 to 2. Without the check Qt
    // would quietly clear the choice for a row that does not exist.
    if (position < -1 || position >= list->count()) fail(kErrInvalidPropertyValue);
    list->setCurrentIndex(position);
}

void clearChoice(QButtonGroup* group) {
    // Qt refuses to uncheck the checked button of an exclusive group, so the rule is lifted while
    // all are cleared and then put back.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons()) b->setChecked(false);
    group->setExclusive(true);
}

QString generalPropertiesKey() {
    return RegistryRootKey() + QStringLiteral("\\General Properties");
}

}  // namespace

// Fills m_steps with one entry per option, holding a save, a load and a separate position for each
// direction. The controls must already be built, since their pointers are captured here and the
// swatches are looked up by name. Run it once per window: a second call would append every entry
// again.
void frmGen_Properties::buildOptionSteps() {
    GeneralPropertiesRecord& g = GenProperties;
    // The stored functions outlive this call. They hold the control's pointer by value and refer
    // to the record member itself, not to a copy, so that member must live as long as the window.
    auto text = [this](int a, int l, QLineEdit* box, QString& member) {
        m_steps.push_back({a, l, [box, &member] { member = box->text(); },
                           [box, &member] { box->setText(member); }});
    };
    // The number type is taken from the member, so the accepted range follows the record's
    // declaration. The member is assigned only after the conversion has succeeded.
    auto whole = [this](int a, int l, QLineEdit* box, auto& member) {
        using T = std::remove_reference_t<decltype(member)>;
        m_steps.push_back({a, l, [box, &member] { member = wholeNumber<T>(box->text()); },
                           [box, &member] { box->setText(QString::number(member)); }});
    };
    auto leading = [this](int a, int l, QLineEdit* box, auto& member) {
        using T = std::remove_reference_t<decltype(member)>;
        m_steps.push_back({a, l, [box, &member] { member = leadingNumber<T>(box->text()); },
                           [box, &member] { box->setText(QString::number(member)); }});
    };
    auto state = [this](int a, int l, QCheckBox* box, auto& member) {
        using T = std::remove_reference_t<decltype(member)>;
        m_steps.push_back({a, l, [box, &member] { member = fitting<T>(stateOf(box)); },
                           [box, &member] { showState(box, member); }});
    };
    // The row number itself is stored, so the order in which the list is filled is part of the
    // stored value's meaning.
    auto position = [this](int a, int l, QComboBox* list, auto& member) {
        using T = std::remove_reference_t<decltype(member)>;
        m_steps.push_back({a, l, [list, &member] { member = fitting<T>(list->currentIndex()); },
                           [list, &member] { showPosition(list, member); }});
    };
    // The swatch is found once, here. The name must match a built frame exactly, because findChild
    // returns null for an unknown one and the steps use the pointer unchecked.
    auto colour = [this](int a, int l, const char* swatchName, qint32& member) {
        QFrame* s = swatch(QLatin1String(swatchName));
        m_steps.push_back({a, l, [s, &member] { member = swatchColor(s); },
                           [s, &member] { setSwatchColor(s, member); }});
    };
    // The empty save is never called, since position 0 keeps the entry out of ApplyChanges.
    auto loadOnly = [this](int l, std::function<void()> load) {
        m_steps.push_back({0, l, {}, std::move(load)});
    };

    // The first number is the place in ApplyChanges, the second the place in GetProperties. The
    // gaps in the second, such as 7 to 9 and 13, are taken by the load-only entries at the end.
    text(1, 2, txtStationName, LocalProperties.LocalStationName);
    m_steps.push_back({2, 3,
                       [this] {
                           // Only a changed name reloads the studio's logo.
                           if (txtPictureFilename->text() == GenProperties.StudioLogoFile) return;
                           // Stored before the reload, so that the studio's logo is loaded with
                           // the new name already in the record.
                           GenProperties.StudioLogoFile = txtPictureFilename->text();
                           loadStudioLogo();
                       },
                       [this] { txtPictureFilename->setText(GenProperties.StudioLogoFile); }});
    text(3, 4, txtReportsLogoFilename, g.ReportsLogoFile);
    m_steps.push_back({4, 5,
                       [this] {
                           // With no button ticked the loop ends without a write and StartMode
                           // keeps its value.
                           for (int i = 0; i < 3; ++i)
                               if (optAutoMode[size_t(i)]->isChecked()) {
                                   GenProperties.StartMode = qint16(i);
                                   return;
                               }
                       },
                       [this] {
                           // Cleared before the range check, so a stored mode outside 0 to 2 is
                           // reported and shows no choice at all. A later save then leaves that
                           // mode as it is.
                           clearChoice(autoModeGroup);
                           const qint16 mode = GenProperties.StartMode;
                           if (mode < 0 || mode > 2) fail(kErrInvalidPropertyValue);
                           optAutoMode[size_t(mode)]->setChecked(true);
                       }});
    whole(5, 6, txtAutoPut, g.AutoPut);
    state(6, 10, chkAutoUpdateID3, g.AutoUpdateID3);
    state(7, 11, chkInstantSearch, g.InstantSearch);
    state(8, 12, chkSuppressErrors, g.SuppressErrors);
    // This box and the next three accept trailing text, so "15 min" is stored as 15. The boxes
    // declared with whole report such text as an error and keep the old number.
    leading(9, 14, txtNewlyAddedSongs, g.NewlyAddedSongs);
    leading(10, 15, txtPendingEvents, g.PendingEventsMinutes);
    leading(11, 18, txtScheduleAutoComEarlier, g.ScheduleAutoComEarlier);
    leading(12, 16, txtWarnForCommercials, g.WarnForCommercials);
    state(13, 17, chkCommercialEndWarning, g.CommercialEndWarning);
    whole(14, 19, txtStopSong, g.StopSong);
    whole(15, 20, txtDiakopi, g.Diakopi);
    whole(16, 21, txtHistoryMemory, g.HistoryMemory);
    state(17, 22, chkGenPropSlowFade, g.SlowFade);
    state(18, 23, chkKeepBroadcastLog, g.KeepBroadcastLog);
    state(19, 24, chkLogDebugInfo, g.LogDebugInfo);
    state(20, 25, chkLogUserActions, g.LogUserActions);
    state(21, 26, chkLogCommercials, g.LogCommercials);
    state(22, 27, chkLogJinglesBroadcast, g.LogJinglesBroadcast);
    state(23, 28, chkLogSpecialSongs, g.LogSpecialSongs);
    text(24, 29, txtLogsPath, g.LogsPath);
    leading(25, 31, txtMonthsLog, g.MonthsLog);
    text(26, 30, txtBrowseVoiceTracks, LocalProperties.VoiceTracksFolder);
    position(27, 32, cboSystemDriver, g.PlaybackDriver);
    state(28, 33, chkDisableTracks, g.DisableTracks);
    whole(29, 34, txtMixSpeed, g.MixSpeed);
    // Saves the row as it stands, but narrows it to 16 bits before showing it: a stored 40000
    // reports an overflow, not an invalid position.
    m_steps.push_back(
        {30, 35, [this] { GenProperties.MainSoundCard = cboMainSoundCards->currentIndex(); },
         [this] {
             showPosition(cboMainSoundCards, fitting<qint16>(GenProperties.MainSoundCard));
         }});
    whole(31, 36, txtMixAccuracy, g.MixAccuracy);
    state(32, 37, chkPreLoad, g.PreLoad);
    whole(33, 38, txtSwMixSpeed, g.SweeperMixSpeed);
    position(34, 39, cboSoundCards, g.SecondSoundCard);
    whole(35, 40, txtswMixVolume, g.SweeperMixVolume);
    whole(36, 41, txtDefaultVolume, g.DefaultVolume);
    state(37, 42, chkVBR, g.VBR);
    m_steps.push_back({38, 43,
                       [this] {
                           // An empty station list says nothing about the user's choice, so the
                           // stored station is kept. A filled list with no row selected is an
                           // error instead.
                           if (cboStationAutoConnect->count() == 0) return;
                           if (cboStationAutoConnect->currentIndex() < 0)
                               fail(kErrInvalidArrayIndex);
                           // The station's number comes from the row's data, not from its
                           // position, so the order of the list may change freely.
                           GenProperties.StationAutoConnect =
                               fitting<qint32>(cboStationAutoConnect->currentData().toDouble());
                       },
                       [this] {
                           // When no row carries the stored number, the selection stays as it is
                           // and no error is raised.
                           for (int i = 0; i < cboStationAutoConnect->count(); ++i)
                               if (cboStationAutoConnect->itemData(i).toLongLong() ==
                                   GenProperties.StationAutoConnect) {
                                   cboStationAutoConnect->setCurrentIndex(i);
                                   break;
                               }
                       }});
    state(39, 44, chkAutoConnect, g.AutoConnect);
    colour(40, 45, "shClrBgBottom", g.ClrBgBottom);
    colour(41, 46, "shClrBgTop", g.ClrBgTop);
    colour(42, 47, "shClrGroupTitle", g.ClrGroupTitle);
    colour(43, 48, "shClrGeneralScreensBackground", g.ClrGeneralScreensBackground);
    colour(44, 49, "shClrGeneralScreensButtons", g.ClrGeneralScreensButtons);
    colour(45, 50, "shClrGeneralScreensTextColor", g.ClrGeneralScreensTextColor);
    colour(46, 51, "shClrStudioBackround", g.ClrStudioBackground);
    colour(47, 52, "shClrStudioMainButtons", g.ClrStudioMainButtons);
    colour(48, 53, "shClrStudioMainText", g.ClrStudioMainText);
    colour(49, 54, "shClrStudioSecondaryButtons", g.ClrStudioSecondaryButtons);
    colour(50, 55, "shClrGeneralListsForeground", g.ClrGeneralListsForeground);
    colour(51, 56, "shClrListsBackGround", g.ClrListsBackground);
    state(52, 57, chkModifyLive, g.ModifyLive);
    state(53, 58, chkPlayEventsInLive, StudioProperties.EventsInLive);
    state(54, 59, chkModifyAutoMode, g.ModifyAutoMode);
    state(55, 60, chkPlaySpotsInAuto, StudioProperties.SpotsEnabled);
    state(56, 61, chkPlayRebroadcastInAuto, StudioProperties.AutoRebroadcastEnabled);
    // ApplyChanges treats position 57 and above differently: failures there show no message.
    // Renumbering an entry across that border changes whether the user hears of its failure.
    state(57, 62, chkDeleteSongForEver, ShowDeleteButton);
    state(58, 63, chkIntelifader, Intelifader);
    state(59, 64, chkQuickLoader, QuickLoader);
    state(60, 68, chkLoadAutomatically, AutoStart);
    state(61, 65, chkUserChangeRebroadcast, g.UserChangeRebroadcast);
    m_steps.push_back({62, 66,
                       [this] {
                           // The load below selects a row in both of its branches, so this fails
                           // only if the selection was lost afterwards.
                           if (cboLineList->currentIndex() < 0) fail(kErrInvalidArrayIndex);
                           GenProperties.RebroadcastSource =
                               fitting<qint16>(cboLineList->currentData().toDouble());
                       },
                       [this] {
                           const GeneralPropertiesRecord& r = GenProperties;
                           // Rebuilt on every load, because the rows depend on which cards are
                           // enabled at that moment.
                           cboLineList->clear();
                           cboLineList->setEnabled(true);
                           const std::pair<quint8, const QString*> lines[] = {
                               {r.Card1Enabled, &r.Card1Title},
                               {r.Card2Enabled, &r.Card2Title},
                               {r.Card3Enabled, &r.Card3Title}};
                           // Each row carries its card number, not its position: with cards 1 and
                           // 3 enabled, rows 0 and 1 hold 1 and 3.
                           for (int i = 0; i < 3; ++i)
                               if (lines[i].first == 1)
                                   cboLineList->addItem(*lines[i].second, i + 1);
                           if (cboLineList->count() > 0) {
                               // Adding the first row has already selected it. Dropping the
                               // selection makes the next line a real change of index even when it
                               // picks row 0.
                               cboLineList->setCurrentIndex(-1);
                               const int at = cboLineList->findData(int(r.RebroadcastSource));
                               // A stored source whose card is disabled falls back to the first
                               // row. With source 2 and cards 1 and 3 enabled, row 0 is shown and
                               // the next save writes 1.
                               cboLineList->setCurrentIndex(at >= 0 ? at : 0);
                           } else {
                               // The placeholder row carries 0, so saving in this state stores 0
                               // as the source and does not fail for want of a selection.
                               cboLineList->addItem(QStringLiteral("NO LINE"), 0);
                               cboLineList->setCurrentIndex(0);
                               cboLineList->setEnabled(false);
                           }
                       }});
    state(63, 67, chkPlaySpotsInRebroadcast, g.PlaySpotsInRebroadcast);
    m_steps.push_back({64, 69,
                       [this] {
                           // This option has no record member; it goes straight to the registry as
                           // the text "0", "1" or "2".
                           SettingsRegistry().SetValue(
                               generalPropertiesKey(), QStringLiteral("StudioUserCanSeekTrack"),
                               QString::number(stateOf(chkAllowStudioSeek)), REG_SZ);
                       },
                       [this] {
                           const QString v = SettingsRegistry()
                                                 .GetValue(generalPropertiesKey(),
                                                           QStringLiteral("StudioUserCanSeekTrack"),
                                                           QStringLiteral("1"))
                                                 .toString();
                           // Text without a leading number reads as 0 and clears the box, "1.5"
                           // rounds to 2 and greys it, and "5" is reported as an invalid value.
                           showState(chkAllowStudioSeek, vb::roundHalfEven(vb::Val(v)));
                       }});
    m_steps.push_back(
        {65, 70,
         [this] {
             // The last case also covers no button being ticked, so 2 is written then as well.
             const int choice = optNever->isChecked() ? 0 : optAsk->isChecked() ? 1 : 2;
             SettingsRegistry().SetValue(generalPropertiesKey(), QStringLiteral("AutoCueNewTracks"),
                                         QString::number(choice), REG_SZ);
         },
         [this] {
             const QString v =
                 SettingsRegistry()
                     .GetValue(generalPropertiesKey(), QStringLiteral("AutoCueNewTracks"),
                               QStringLiteral("2"))
                     .toString();
             // A stored number other than 0, 1 or 2 leaves all three buttons clear and raises no
             // error, unlike the start mode above.
             clearChoice(autoCueGroup);
             const double n = vb::Val(v);
             if (n == 0) optNever->setChecked(true);
             if (n == 1) optAsk->setChecked(true);
             if (n == 2) optAlways->setChecked(true);
         }});
    // Has the highest save position, so the debug line follows all the writes. It appears even
    // when some of them failed, since ApplyChanges carries on after a failure.
    m_steps.push_back(
        {66,
         0,
         [] { SaveDEBUG(QStringLiteral("Applied Changes to GenProperties from GeneralOptions")); },
         {}});

    // Shown here, written by the Apply command.
    loadOnly(1, [this] {
        // cboLanguage_Click ignores the list while it is disabled, so showing the stored pack does
        // not mark the Apply button as if the user had chosen.
        cboLanguage->setEnabled(false);
        // findText gives -1 for a pack that is not in the list, which shows no selection.
        // FillLanguageCombo must therefore have run before.
        cboLanguage->setCurrentIndex(cboLanguage->findText(GenProperties.LanguagePack));
        cboLanguage->setEnabled(true);
    });
    loadOnly(7, [this] { lblFont->setText(GenProperties.GeneralFont); });
    loadOnly(8, [this] { lblFontStudio->setText(GenProperties.StudioFont); });
    loadOnly(9, [this] { lblFontDigits->setText(GenProperties.DigitsFont); });
    loadOnly(13, [this] {
        // Matches on the row's character-set number; when none fits, the selection is left alone.
        for (int i = 0; i < cboCharset->count() && i < 20; ++i)
            if (cboCharset->itemData(i).toInt() == GenProperties.Charset) {
                cboCharset->setCurrentIndex(i);
                break;
            }
        // From here on a choice in the list enables Apply, because cboCharset_Click acts only on
        // an enabled list.
        cboCharset->setEnabled(true);
    });
    // Runs last, when the controls already show their values. Its own skipOnError keeps a failure
    // out of the message box GetProperties would show.
    loadOnly(71, [this] { skipOnError("frmGen_Properties", [&] { UpdateFrames(); }); });
}

// Runs the saves one by one, and a failure does not stop those after it. One bad number therefore
// costs only its own option: the others are still written, and each failure below position 57
// brings its own message box.
void frmGen_Properties::ApplyChanges() {
    std::vector<const OptionStep*> order;
    for (const OptionStep& s : m_steps)
        if (s.applyStep > 0) order.push_back(&s);
    // std::sort does not keep the order of equal entries, so each position must be used only once
    // per direction.
    std::sort(order.begin(), order.end(),
              [](const OptionStep* a, const OptionStep* b) { return a->applyStep < b->applyStep; });
    for (const OptionStep* s : order) {
        if (s->applyStep >= 57) {
            // The flags and settings after the records: a failure is passed over in silence.
            skipOnError("frmGen_Properties.ApplyChanges ", s->save);
            continue;
        }
        if (const auto failure = failureOf(s->save))
            ShowMessageBox(QStringLiteral("Problems during saving options\r\n") + *failure,
                           App::title(), MsgIcon::Critical);
    }
}

// Shows the stored values in load order, with one message per failed option. The lists chosen by
// row must be filled beforehand: any stored row of 0 or more is invalid in an empty list.
void frmGen_Properties::GetProperties() {
    std::vector<const OptionStep*> order;
    for (const OptionStep& s : m_steps)
        if (s.loadStep > 0) order.push_back(&s);
    std::sort(order.begin(), order.end(),
              [](const OptionStep* a, const OptionStep* b) { return a->loadStep < b->loadStep; });
    for (const OptionStep* s : order)
        if (const auto failure = failureOf(s->load))
            ShowMessageBox(QStringLiteral("Problems during loading options\r\n") + *failure +
                               QStringLiteral("\r\nThis could be due to a network problem or "
                                              "wrong installation of Brivon."),
                           App::title(), MsgIcon::Critical);
}

// --- Languages and character sets -------------------------------------------------------------

void frmGen_Properties::FillCharset() {
    const QString here = QStringLiteral("in Brivon01_Studio.frmGen_Properties.FillCharset ");
    guarded(here, [&] { cboCharset->clear(); });
    // The number goes in as the row's data, which is what the load step compares with the stored
    // character set. Each row is guarded separately, so one failing does not keep out the rest.
    for (const CharsetName& c : kCharsetNames)
        guarded(here, [&] { cboCharset->addItem(QLatin1String(c.name), c.number); });
}

void frmGen_Properties::FillLanguageCombo() {
    // Only the packs of the folder, in alphabetical order; a failure lists what it could.
    skipOnError("frmGen_Properties.FillLanguageCombo ", [&] {
        // The first row added to an empty list is selected at once. Disabling the list makes
        // cboLanguage_Click ignore that change.
        cboLanguage->setEnabled(false);
        const QDir folder(App::path() + QStringLiteral("/Language Packs"));
        const QStringList files = folder.entryList(
            {QStringLiteral("*.bnl")}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
        // Drops the four characters of the extension: "English.bnl" is listed as "English", the
        // form compared with the stored pack name. Rows are added without clearing, so the list
        // should be empty at the start.
        for (const QString& file : files) cboLanguage->addItem(file.left(file.size() - 4));
    });
    // Stands outside the skipped block so that the list becomes usable again after a failure too.
    cboLanguage->setEnabled(true);
}

void frmGen_Properties::cboLanguage_Click() {
    guarded(QStringLiteral("in Brivon01_Studio.frmGen_Properties.cboLanguage_Click "), [&] {
        // Enabled means the change came from the user; the program's own filling and loading
        // happen while the list is disabled.
        if (cboLanguage->isEnabled()) paintApplyButton();
    });
}

void frmGen_Properties::cboCharset_Click() {
    guarded(QStringLiteral("in Brivon01_Studio.frmGen_Properties.cboCharset_Click "), [&] {
        if (cboCharset->isEnabled()) cmdApply->setEnabled(true);
    });
}

// --- Swatches ---------------------------------------------------------------------------------

qint32 frmGen_Properties::swatchColor(const QFrame* swatch) {
    // A frame that was never given a colour has no such property and reads as 0, which is black.
    return swatch->property("FillColor").toInt();
}

void frmGen_Properties::setSwatchColor(QFrame* swatch, qint32 oleColor) {
    // The property keeps the exact stored number for saving, while the style sheet only displays
    // it. For example 255 (0x000000FF) has its red byte full and is drawn as #ff0000.
    swatch->setProperty("FillColor", oleColor);
    const QColor c = ui::colorFromOle(quint32(oleColor));
    swatch->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid #404040;").arg(c.name()));
}

QFrame* frmGen_Properties::swatch(const QString& name) const { return control<QFrame>(name); }

}  // namespace brivon
