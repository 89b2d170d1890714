/*
 * Builds the window's top strip in central as one row: the logo, a toolbar of icon buttons, a busy
 * indicator held between two stretches, the style and about buttons, and the language box. Every
 * icon button is registered in one list. The event filter checks that list to show a callout over
 * the window on mouse enter and drop it on leave or hide, in place of Qt's own tooltip. Later
 * calls find buttons in the list by object name to swap their pictures for a look or set the
 * add-device button's role. The language box is filled from the shared language store, and a
 * choice is made current, applied to all windows and stored.
 */
#include "designer/designer_header.h"

#include "model/services/vantor_log.h"
#include "shell/caption_translator.h"
#include "shell/custom_tool_tip.h"
#include "shell/icon_button.h"
#include "shell/language_box.h"
#include "shell/language_store.h"
#include "shell/pane_frame.h"
#include "shell/registry_strings.h"
#include "shell/shell_icons.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

namespace {

// The panel's fixed height in pixels; the margins set below leave 65 pixels for the row.
constexpr int HeaderHeight = 73;

} // namespace

TDesignerHeader::TDesignerHeader(QWidget& central, QWidget& window)
    : FWindow(window)
{
    FHeader = TPaneFrame::Panel(QStringLiteral("HeaderPanel"), &central, QStringLiteral("panelHeaderStyle"));
    FHeader->setFixedHeight(HeaderHeight);
    auto* header = new QHBoxLayout(FHeader);
    header->setContentsMargins(8, 4, 8, 4);
    auto* logo = new QLabel(QStringLiteral("Vantor"), FHeader);
    logo->setObjectName(QStringLiteral("logo"));
    TStyleSwitch::SetStyleLookup(logo, QStringLiteral("labelHeader"));
    QFont logoFont = logo->font();
    logoFont.setPixelSize(26);
    logoFont.setBold(true);
    logo->setFont(logoFont);
    header->addWidget(logo);
    header->addSpacing(16);
    FToolbar = new QWidget(FHeader);
    FToolbar->setObjectName(QStringLiteral("HolderButtonsLoutNew"));
    auto* tools = new QHBoxLayout(FToolbar);
    tools->setContentsMargins(0, 0, 0, 0);
    header->addWidget(FToolbar);
    // These lines need the layout made above, since AddToolbarButton adds into FToolbar->layout().
    // Buttons appear left to right in call order.
    AddToolbarButton(QStringLiteral("LoadWQFNew_btn"), QStringLiteral("tooltip_load_wqf"));
    AddToolbarButton(QStringLiteral("Camerabtn"), QStringLiteral("tooltip_load_cameras"));
    AddToolbarButton(QStringLiteral("ImportBtn"), QStringLiteral("tooltip_import_config"));
    AddToolbarButton(QStringLiteral("ExportBtn"), QStringLiteral("tooltip_export_config"));
    AddToolbarButton(QStringLiteral("SaveProject_new_btn"), QStringLiteral("tooltip_save_kvp"));
    AddToolbarButton(QStringLiteral("EmailOptionsBtn"), QStringLiteral("tooltip_email_options"));
    AddToolbarButton(QStringLiteral("ShowAddRemoveSensor"), QStringLiteral("tooltip_add_sensor"));
    // Shown once a fire zone is chosen.
    AddToolbarButton(QStringLiteral("btnNewSubzone"), QStringLiteral("tooltip_new_subzone"))->hide();
    // Two stretches of equal factor share the free width, so the indicator sits midway between the
    // toolbar and the buttons on the right.
    header->addStretch(1);
    FAniIndicator = new QProgressBar(FHeader);
    FAniIndicator->setObjectName(QStringLiteral("AniIndicator1"));
    // A range of 0 to 0 makes the bar a busy animation with no value. It stays hidden until a
    // caller shows it.
    FAniIndicator->setRange(0, 0);
    FAniIndicator->setTextVisible(false);
    FAniIndicator->setFixedWidth(120);
    FAniIndicator->hide();
    header->addWidget(FAniIndicator);
    header->addStretch(1);
    FToggleStyle
        = AddIconButton(FHeader, QStringLiteral("ToggleStyleButton"), QStringLiteral("tooltip_toggle_style"));
    header->addWidget(FToggleStyle);
    FAboutBtn = AddIconButton(FHeader, QStringLiteral("AboutBtn"), QStringLiteral("tooltip_about"));
    header->addWidget(FAboutBtn);
    FComboBox2 = new QComboBox(FHeader);
    FComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    FComboBox2->setIconSize(QSize(24, 24));
    FComboBox2->setMinimumWidth(140);
    header->addWidget(FComboBox2);
}

QToolButton* TDesignerHeader::AddIconButton(QWidget* parent, const QString& objectName, const QString& key)
{
    // The caption is the key of the button's tip.
    QToolButton* button = TIconButton::Make(parent, objectName, key, 36, this);
    // The eventFilter reads this key on mouse enter to pick the callout's text.
    // SetSensorButtonRole replaces it when the button's role changes.
    button->setProperty("tooltipKey", key);
    // Only buttons in this list get a callout and can be found by ToolbarButton. A button made
    // some other way gets neither.
    FIconButtons.append(button);
    return button;
}

QToolButton* TDesignerHeader::AddToolbarButton(const QString& objectName, const QString& key)
{
    QToolButton* button = AddIconButton(FToolbar, objectName, key);
    FToolbar->layout()->addWidget(button);
    return button;
}

QToolButton* TDesignerHeader::ToolbarButton(const QString& objectName) const
{
    // The search covers every registered icon button, not just the toolbar's, so the style and
    // about buttons are found too.
    return TIconButton::FindByName(FIconButtons, objectName);
}

void TDesignerHeader::SetStyleIcons(TStyleBook style)
{
    const struct {
        const char* name;
        TShellIcon icon;
    } icons[] = {
        { "LoadWQFNew_btn", TShellIcon::LoadExport },
        { "Camerabtn", TShellIcon::Cameras },
        { "ImportBtn", TShellIcon::ImportArchive },
        { "ExportBtn", TShellIcon::ExportArchive },
        { "SaveProject_new_btn", TShellIcon::SaveProject },
        { "EmailOptionsBtn", TShellIcon::EmailOptions },
        { "ShowAddRemoveSensor", TShellIcon::AddSensor },
        { "btnNewSubzone", TShellIcon::NewSubzone },
        { "ToggleStyleButton", TShellIcon::ToggleStyle },
        { "AboutBtn", TShellIcon::About },
        { "addPlanButton", TShellIcon::AddPlan },
    };
    // A name with no registered button is skipped. The loop first gives ShowAddRemoveSensor the
    // add picture, and the check below overrides it when its Tag is 2.
    for (const auto& entry : icons)
        if (QToolButton* button = ToolbarButton(QString::fromLatin1(entry.name)))
            button->setIcon(TShellIcons::Icon(entry.icon, style));
    // The add-device button in its remove role shows its remove picture.
    if (QToolButton* button = ToolbarButton(QStringLiteral("ShowAddRemoveSensor")))
        if (button->property("Tag").toInt() == 2)
            button->setIcon(TShellIcons::Icon(TShellIcon::RemoveSensor, style));
}

void TDesignerHeader::SetSensorButtonRole(int role, TStyleBook style)
{
    QToolButton* button = ToolbarButton(QStringLiteral("ShowAddRemoveSensor"));
    if (!button)
        return;
    // Tag is stored even for role 0, so a later SetStyleIcons sees it. A hidden button keeps its
    // previous key and picture.
    button->setVisible(role != 0);
    button->setProperty("Tag", role);
    if (role == 0)
        return;
    // Every role other than 1, for example 2, takes the remove key and picture.
    const QString key
        = role == 1 ? QStringLiteral("tooltip_add_sensor") : QStringLiteral("tooltip_remove_sensor");
    button->setProperty("tooltipKey", key);
    // Its caption, which a screen reader says, is what it does now, and follows a change of language.
    TCaptionTranslator::SetKey(button, key);
    button->setIcon(TShellIcons::Icon(role == 1 ? TShellIcon::AddSensor : TShellIcon::RemoveSensor, style));
}

bool TDesignerHeader::eventFilter(QObject* watched, QEvent* event)
{
    // qobject_cast returns null for anything that is not a tool button, so other watched objects
    // fall through to the base class.
    auto* button = qobject_cast<QToolButton*>(watched);
    if (button && FIconButtons.contains(button)) {
        // A Hide also closes the callout, so none stays behind over a button that vanished while
        // under the mouse.
        if (event->type() == QEvent::Enter)
            ShowIconTip(button, button->property("tooltipKey").toString());
        else if (event->type() == QEvent::Leave || event->type() == QEvent::Hide)
            HideIconTip();
        else if (event->type() == QEvent::ToolTip)
            // The callout is the button's tip.
            return true;
    }
    // The base returns false, so enter, leave and hide events still reach the button.
    return QObject::eventFilter(watched, event);
}

void TDesignerHeader::ShowIconTip(QWidget* button, const QString& key)
{
    // One icon tip at a time: a new one replaces the one shown.
    HideIconTip();
    // The tip is parented to the window. FHelpTooltip is a QPointer, so it reads null if the tip
    // is destroyed elsewhere, which the check in HideIconTip relies on.
    auto* tip = new TCustomToolTip(&FWindow);
    FHelpTooltip = tip;
    tip->show(button, TLanguageStore::Instance().TextOrKey(key));
}

void TDesignerHeader::HideIconTip()
{
    if (!FHelpTooltip)
        return;
    FHelpTooltip->hide();
    // Deletion waits for the event loop, since this may run inside the filter while events are
    // still being delivered.
    FHelpTooltip->deleteLater();
    FHelpTooltip = nullptr;
}

void TDesignerHeader::PopulateCombo()
{
    TLanguageStore& store = TLanguageStore::Instance();
    store.Clear();
    TCaptionTranslator::ApplyToAllWindows();
    store.Populate();
    // The box is filled only after Populate, because it reads the languages from the store.
    TLanguageBox::PopulateLanguages(FComboBox2, store);
}

void TDesignerHeader::SelectLanguage(const QString& stored)
{
    // The stored language; else "English"; else the first one.
    if (stored.isEmpty() || !TLanguageBox::SelectLanguage(FComboBox2, stored))
        TLanguageBox::SelectLanguage(FComboBox2, QString(), true);
}

void TDesignerHeader::ComboBox2Change(int index, const QString& key)
{
    // A QComboBox reports index -1 when it has no current item; nothing is changed then.
    if (index < 0)
        return;
    try {
        // The item's text is taken as the language code. It is made current, captions are
        // reapplied, and only then is it written under key.
        const QString code = FComboBox2->itemText(index);
        TLanguageStore::Instance().SetCurrent(code);
        TCaptionTranslator::ApplyToAllWindows();
        TRegistryStrings::WriteRegistryString(key, code);
    } catch (...) {
        TVantorLog::Caught("TMainWindow::ComboBox2Change");
    }
}
