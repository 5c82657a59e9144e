#pragma once
// The studio's function keys: which of F1 to F12 (or none, "-") gives each of eight studio
// commands. Stored as string values in the settings section "\Studio Keys", which the studio's
// keyboard handler reads at each key press. OK stores the eight lists; Cancel and the close box
// store nothing; each way out shows the general properties window again. UI thread only.

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <array>

namespace brivon::ui {
class EnhancedButton;
}

namespace brivon::onair {

struct StudioKeyAssignment {
    const char* valueName;   // the settings value under "\Studio Keys"
    const char* defaultKey;  // when the value is missing
    const char* button;      // the label button beside the list
    const char* caption;
};

class frmGen_Properties_FunctionKeys : public QDialog {
    Q_OBJECT
public:
    static constexpr int kCount = 8;
    static const std::array<StudioKeyAssignment, kCount>& assignments();
    static QString sectionKey();  // RegistryRootKey() + "\Studio Keys"

    explicit frmGen_Properties_FunctionKeys(QWidget* parent = nullptr);

    void FillCombos();
    void GetProperties();
    void CheckKeys();
    void ApplyChanges();
    void cmdOK_Click();
    void cmdCancelGraphic_Click();

    std::array<QComboBox*, kCount> cboFkeys{};
    std::array<ui::EnhancedButton*, kCount> labels{};
    QLabel* lblStudioFunctionKeys;
    ui::EnhancedButton* cmdOK;
    ui::EnhancedButton* cmdCancelGraphic;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void backToProperties();
    bool m_leaving = false;
};

}  // namespace brivon::onair
