/*
 * Scans a shown window for visible faults and returns them as TFinding entries. The faults are raw
 * translation keys shown as text, placeholder pictures, cut text, missing style rules, fonts below
 * their design size and blank buttons. TLanguageKeys reads every language file once into a key →
 * language → text table. TScreenChecks holds that table with the current language, and Check walks
 * top and its visible descendants. Check picks the tests that fit each widget type and funnels
 * text and pictures through CheckText and CheckPicture. Each finding carries a kind, a
 * slash-joined path from PathOf and a detail.
 */
#include "screen_checks.h"

#include "model/items/resource_image_helpers.h"
#include "model/ui/plan_item_graphic.h"
#include "shell/caption_translator.h"
#include "shell/language_store.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cstdlib>

namespace vantor::tour {

namespace {

// Icons are rendered at 32x32; pixmaps and images are converted. Any other variant gives a null
// image, which IsPlaceholder rejects, so non-picture roles pass through harmlessly.
QImage PictureOf(const QVariant& value)
{
    if (value.canConvert<QIcon>() && value.typeId() == QMetaType::QIcon) {
        const QIcon icon = value.value<QIcon>();
        return icon.isNull() ? QImage() : icon.pixmap(32, 32).toImage();
    }
    if (value.typeId() == QMetaType::QPixmap)
        return value.value<QPixmap>().toImage();
    if (value.typeId() == QMetaType::QImage)
        return value.value<QImage>();
    return {};
}

QImage Thumbnail(const QImage& picture)
{
    // Both the candidate and the reference are brought to the same 16x16 premultiplied ARGB form,
    // so IsPlaceholder can read each scanline as 16 QRgb values whatever the source size or
    // format.
    return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString Plain(const QString& text, Qt::TextFormat format)
{
    // Rich text is flattened so that tags are not checked as words: "<b>label_x</b>" is checked as
    // "label_x".
    if (format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text)))
        return QTextDocumentFragment::fromHtml(text).toPlainText();
    return text;
}

// Buttons draw their text without the "&" of a shortcut.
QString WithoutShortcut(QString text)
{
    // A doubled "&" is a literal ampersand, so it is parked as \x01 while single marks are
    // removed: "Save && &Quit" → "Save \x01 &Quit" → "Save \x01 Quit" → "Save & Quit".
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// A control that shows its whole text in a tooltip when hovered may be narrower than a text of the
// site's data (a name); never than a caption of the program's own, which every language must fit.
bool MayBeCut(const QWidget* widget)
{
    // Both conditions must hold: the fullTextTip property is set, and the translator knows no
    // caption key for the widget.
    return widget->property("fullTextTip").toBool() && TCaptionTranslator::KeyOf(widget).isEmpty();
}

// The part of widget that its parents let show, in widget's coordinates: a widget laid out beyond the
// edge of a parent (a form too small for its contents) is cut there.
// What a scroll box holds beyond its edges is scrolled into view, not cut: the walk stops there.
QRect ShownPart(const QWidget* widget, const QWidget* top)
{
    QRect shown = widget->rect();
    const QWidget* window = widget->window();
    // Each ancestor's rect is mapped into window coordinates and shifted by this origin, which
    // puts it into the widget's own coordinates for the intersection.
    const QPoint origin = widget->mapTo(window, QPoint());
    // The walk ends at top, at a window, at a parentless widget, or once nothing shows. Example: a
    // 50 px wide widget at x=180 in a 200 px parent gives the parent rect x=-180..20, so 0..20
    // shows.
    for (const QWidget* p = widget; p != top && !p->isWindow() && !shown.isEmpty();) {
        const QWidget* parent = p->parentWidget();
        if (!parent)
            break;
        const auto* scroll = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
        // The parent is a scroll area's viewport, so contents beyond its edge can be scrolled into
        // view.
        if (scroll && scroll->viewport() == parent)
            break;
        shown &= QRect(parent->mapTo(window, QPoint()) - origin, parent->size());
        p = parent;
    }
    return shown;
}

// Whether the text standing at text (widget coordinates) lies wholly in the part that shows.
bool ShowsWhole(const QWidget* widget, const QWidget* top, const QRect& text)
{
    const QRect shown = ShownPart(widget, top);
    // One pixel of slack on each side absorbs rounding between layout and font metrics.
    return shown.adjusted(-1, -1, 1, 1).contains(text);
}

} // namespace

// ---- the language files ----

TLanguageKeys TLanguageKeys::Read(const QString& langFolder)
{
    TLanguageKeys keys;
    QFile index(QDir(langFolder).filePath(QStringLiteral("languages.txt")));
    // A missing index yields no languages and no texts, and every check of a key then reads empty.
    if (!index.open(QIODevice::ReadOnly))
        return keys;
    // Handles both LF and CRLF line ends.
    const QStringList lines
        = QString::fromUtf8(index.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")));
    for (const auto& [name, folder] : TLanguageStore::ParseIndex(lines)) {
        QHash<QString, QString> table;
        // Each language's file lives at folder/folder under langFolder.
        TLanguageStore::LoadLanguageFile(
            table, QDir(langFolder).filePath(folder + QLatin1Char('/') + folder));
        keys.FLanguages << name;
        // A key that one language lacks simply has no entry for that language.
        for (auto it = table.cbegin(); it != table.cend(); ++it)
            keys.FTexts[it.key()].insert(name, it.value());
    }
    return keys;
}

bool TLanguageKeys::IsTextOfSomeLanguage(const QString& text) const
{
    // The text is looked up as a key, and the test is true only if some language maps it to
    // itself. An empty text matches whenever a language is loaded, since absent entries read as
    // empty strings.
    for (const QString& language : FLanguages)
        if (FTexts.value(text).value(language) == text)
            return true;
    return false;
}

QString TLanguageKeys::Text(const QString& language, const QString& key) const
{
    // Empty when either the key or the language is absent.
    return FTexts.value(key).value(language);
}

QSet<QString> TLanguageKeys::Keys() const
{
    QSet<QString> keys;
    // The union of keys over all languages.
    for (auto it = FTexts.cbegin(); it != FTexts.cend(); ++it)
        keys.insert(it.key());
    return keys;
}

// ---- the checks ----

TScreenChecks::TScreenChecks(const TLanguageKeys& keys, const QString& language)
    : FKeys(keys)
    , FLanguage(language)
{
}

bool TScreenChecks::KeyShaped(const QString& text)
{
    // A lowercase letter, then lowercase letters or digits, then one or more "_segment" parts.
    // "label_x" and "btn_ok2" match; "Label_x", "label" and "label_" do not.
    static const QRegularExpression shape(QStringLiteral("^[a-z][a-z0-9]*(_[a-z0-9]+)+$"));
    return shape.match(text).hasMatch();
}

bool TScreenChecks::IsPlaceholder(const QImage& picture)
{
    // A null picture is never a placeholder, so callers may pass null images from PictureOf.
    if (picture.isNull())
        return false;
    // Loaded and shrunk once, on first use, then shared by every later call.
    static const QImage placeholder
        = Thumbnail(TResourceImageHelpers::ReadEmbeddedPicture(QStringLiteral("unknown_img")));
    const QImage thumb = Thumbnail(picture);
    // Sums absolute differences over 16x16 pixels and 4 channels. Integer division by 1024 gives
    // the mean: a total of 11000 → 10 → placeholder, 12288 → 12 → not.
    long difference = 0;
    for (int y = 0; y < 16; ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(thumb.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(placeholder.constScanLine(y));
        for (int x = 0; x < 16; ++x)
            difference += std::abs(qRed(a[x]) - qRed(b[x])) + std::abs(qGreen(a[x]) - qGreen(b[x]))
                + std::abs(qBlue(a[x]) - qBlue(b[x])) + std::abs(qAlpha(a[x]) - qAlpha(b[x]));
    }
    // Scaling blurs a little: the mean difference per channel stays small only for the same picture.
    return difference / (16 * 16 * 4) < 12;
}

QString TScreenChecks::PathOf(const QWidget* widget, const QWidget* top)
{
    QStringList names;
    // Goes up to and including top. If top is not an ancestor, the walk runs to the root widget.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        // Unnamed widgets show their class name, giving paths such as "form/QGroupBox/okButton".
        names.prepend(
            w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
        if (w == top)
            break;
    }
    return names.join(QLatin1Char('/'));
}

void TScreenChecks::CheckText(const QString& where, const QString& text, QList<TFinding>& findings) const
{
    // Each line is checked on its own, and blank or whitespace-only lines are dropped.
    for (const QString& line :
        text.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        const QString t = line.trimmed();
        if (t.isEmpty())
            continue;
        // A whole line that is a key whose text in this language differs means the raw key is on
        // screen. A key whose text equals itself passes this test.
        if (FKeys.IsKey(t) && FKeys.Text(FLanguage, t) != t) {
            findings << TFinding { QStringLiteral("KeyText"), where, t };
            // The word scan is skipped, so one line gives at most one finding.
            continue;
        }
        // A key inside a longer text ("Fire label_x"), or a key no language file has.
        for (const QString& word :
            t.split(QRegularExpression(QStringLiteral("[\\s:;,()\\[\\]\"']+")), Qt::SkipEmptyParts))
            if (KeyShaped(word)) {
                findings << TFinding { QStringLiteral("KeyText"), where, t };
                // One key-shaped word is enough; the rest of the line is not scanned.
                break;
            }
    }
}

void TScreenChecks::CheckPicture(const QString& where, const QImage& picture, QList<TFinding>& findings) const
{
    // The detail reports the picture's own size, not the thumbnail's.
    if (IsPlaceholder(picture))
        findings << TFinding { QStringLiteral("Placeholder"), where,
            QStringLiteral("%1x%2 placeholder picture").arg(picture.width()).arg(picture.height()) };
}

QList<TFinding> TScreenChecks::Check(QWidget* top) const
{
    QList<TFinding> findings;
    // Read once; the per-widget sheets are added inside the loop.
    const QString sheet = qApp->styleSheet();
    QList<QWidget*> widgets { top };
    // findChildren is recursive, so nested widgets are reached without a separate walk, with top
    // listed first.
    widgets += top->findChildren<QWidget*>();
    // Only the top widget's window title is checked.
    CheckText(PathOf(top, top) + QStringLiteral("[title]"), top->windowTitle(), findings);
    for (QWidget* w : widgets) {
        // Widgets hidden themselves or under a hidden ancestor are skipped, and so are all their
        // texts.
        if (w != top && !w->isVisibleTo(top))
            continue;
        const QString where = PathOf(w, top);

        // The style name and the sheet in force (the application's and the sheets on the way up).
        const QString lookup = w->property("styleLookup").toString();
        if (!lookup.isEmpty()) {
            // The rule must appear literally as styleLookup="name" in the application sheet or in
            // the sheet of the widget or any ancestor.
            QString sheets = sheet;
            for (const QWidget* p = w; p; p = p->parentWidget())
                sheets += p->styleSheet();
            if (!sheets.contains(QStringLiteral("styleLookup=\"%1\"").arg(lookup)))
                findings << TFinding { QStringLiteral("NoStyleRule"), where, lookup };
        }
        if (!w->toolTip().isEmpty())
            CheckText(where + QStringLiteral("[tooltip]"), Plain(w->toolTip(), Qt::AutoText), findings);
        if (const int px = w->property("designFontPx").toInt(); px > 0) {
            // Compares the pixel size the font really resolves to against the designFontPx
            // property; a property of 0 or none skips the check.
            const int shown = QFontInfo(w->font()).pixelSize();
            if (shown < px)
                findings << TFinding { QStringLiteral("SmallFont"), where,
                    QStringLiteral("%1 px instead of %2 px").arg(shown).arg(px) };
        }

        if (auto* label = qobject_cast<QLabel*>(w)) {
            // Labels showing a picture get the picture check and skip the cut-text check below.
            if (!label->pixmap().isNull())
                CheckPicture(where, label->pixmap().toImage(), findings);
            const QString text = Plain(label->text(), label->textFormat());
            CheckText(where, text, findings);
            if (!text.trimmed().isEmpty() && label->pixmap().isNull()) {
                // A tip with the whole text makes up for a cut width, never for a cut height.
                const QRect room = label->contentsRect();
                bool cut = false;
                // A wrapped label is cut when it needs more height than it has at its current
                // width, with 1 px of slack.
                if (label->wordWrap())
                    cut = label->heightForWidth(label->width()) > label->height() + 1;
                else {
                    // Flags 0 measure every line of a multi-line text.
                    const QSize need = label->fontMetrics().size(0, text);
                    // Example: need 120, room 110, margin 0 → 120 > 111 → cut, unless MayBeCut
                    // excuses the width. Height is never excused.
                    cut = (need.width() > room.width() - 2 * label->margin() + 1 && !MayBeCut(label))
                        || label->fontMetrics().height() > room.height() + 1;
                    // Wide enough itself, but reaching beyond the edge of a parent.
                    const QRect at = QStyle::alignedRect(label->layoutDirection(),
                        QStyle::visualAlignment(label->layoutDirection(), label->alignment()),
                        need.boundedTo(room.size()), room);
                    cut = cut || (!MayBeCut(label) && !ShowsWhole(label, top, at));
                }
                if (cut)
                    findings << TFinding {
                        QStringLiteral("CutText"), where,
                        QStringLiteral("\"%1\" in %2x%3").arg(text).arg(label->width()).arg(label->height())
                    };
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // Shortcut marks are removed first, since they are neither shown nor measured.
            const QString text = WithoutShortcut(button->text());
            CheckText(where, text, findings);
            const bool box = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
            const auto* tool = qobject_cast<QToolButton*>(button);
            if (!button->icon().isNull())
                CheckPicture(where, button->icon().pixmap(button->iconSize()).toImage(), findings);
            // Check and radio boxes, and tool buttons drawing an arrow, may carry no text or
            // picture.
            if (!box && text.trimmed().isEmpty() && button->icon().isNull()
                && !(tool && tool->arrowType() != Qt::NoArrow))
                findings << TFinding { QStringLiteral("BlankButton"), where,
                    QStringLiteral("no text, no picture") };
            if (!text.trimmed().isEmpty() && !MayBeCut(button)) {
                // An icon-only tool button draws no text, so it cannot cut any.
                const bool showsText = !tool || tool->toolButtonStyle() != Qt::ToolButtonIconOnly;
                int need = button->fontMetrics().horizontalAdvance(text);
                // For a box, the size hint covers indicator, spacing and text; with an icon, the
                // icon width plus 4 px of spacing is added to the text.
                if (box)
                    need = button->sizeHint().width() - 2;
                else if (!button->icon().isNull())
                    need += button->iconSize().width() + 4;
                // A check box's text stands after its indicator, a button's in its middle; wide enough
                // itself, either may still reach beyond the edge of a parent.
                const int shownNeed = std::min(need, button->width());
                const QRect at = box
                    ? QRect(0, 0, shownNeed, button->height())
                    : QRect((button->width() - shownNeed) / 2, 0, shownNeed, button->height());
                // Non-box buttons need 4 px of spare width: width 80, need 78 → 78 > 76 → cut.
                if (showsText && (need > button->width() - (box ? 0 : 4) || !ShowsWhole(button, top, at)))
                    findings << TFinding {
                        QStringLiteral("CutText"), where,
                        QStringLiteral("\"%1\" in %2x%3").arg(text).arg(button->width()).arg(button->height())
                    };
            }
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            CheckText(where, group->title(), findings);
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            CheckText(where + QStringLiteral("[placeholder]"), edit->placeholderText(), findings);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < combo->count(); ++i) {
                // Item texts and icons are reported with the item index in the path.
                CheckText(where + QStringLiteral("[%1]").arg(i), combo->itemText(i), findings);
                CheckPicture(where + QStringLiteral("[%1]").arg(i), PictureOf(combo->itemIcon(i)), findings);
            }
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                CheckText(where + QStringLiteral("[tab %1]").arg(i), tabs->tabText(i), findings);
        } else if (auto* header = qobject_cast<QHeaderView*>(w)) {
            // A column's header narrower than its text: the text is cut at both ends.
            if (header->orientation() != Qt::Horizontal || !header->model())
                continue;
            // Only horizontal headers with a model are checked; hidden sections and blank titles
            // are skipped.
            for (int c = 0; c < header->count(); ++c) {
                const QString text = header->model()->headerData(c, Qt::Horizontal).toString();
                if (header->isSectionHidden(c) || text.trimmed().isEmpty())
                    continue;
                // One pixel of slack: size 60 with hint 62 → 61 < 62 → cut; with hint 61 → not
                // cut.
                if (header->sectionSize(c) + 1 < header->sectionSizeHint(c))
                    findings << TFinding { QStringLiteral("CutText"),
                        where + QStringLiteral("[header %1]").arg(c),
                        QStringLiteral("\"%1\" in %2 of %3 px")
                            .arg(text)
                            .arg(header->sectionSize(c))
                            .arg(header->sectionSizeHint(c)) };
            }
        } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            const QAbstractItemModel* model = view->model();
            if (!model)
                continue;
            // The journal browser's grid and its headers.
            const auto journal = [](const QWidget* widget) {
                return widget && widget->objectName() == QLatin1String("stringGrid_log");
            };
            // The journal's grid may be the view itself or its parent.
            const bool recorded = journal(view) || journal(view->parentWidget());
            // Header titles come straight from the model, so columns whose headers are hidden are
            // checked too.
            for (int c = 0; c < model->columnCount(); ++c)
                CheckText(where + QStringLiteral("[header %1]").arg(c),
                    model->headerData(c, Qt::Horizontal).toString(), findings);
            // Rows and their children, breadth first, up to a sane number.
            QList<QModelIndex> pending { QModelIndex() };
            // Counts cells visited. The limit is tested only before a new parent is taken, so the
            // rows of the current parent are finished past 5000.
            int seen = 0;
            while (!pending.isEmpty() && seen < 5000) {
                // Taking from the front makes the walk breadth first.
                const QModelIndex parent = pending.takeFirst();
                for (int r = 0; r < model->rowCount(parent); ++r)
                    for (int c = 0; c < model->columnCount(parent); ++c) {
                        const QModelIndex index = model->index(r, c, parent);
                        ++seen;
                        const QString at = where + QStringLiteral("[row %1]").arg(r);
                        const QString text = index.data(Qt::DisplayRole).toString();
                        // The journal's rows keep the language they were written in.
                        if (!(recorded && FKeys.IsTextOfSomeLanguage(text)))
                            CheckText(at, text, findings);
                        // Every picture the row holds: its decoration, and any a delegate draws.
                        const QMap<int, QVariant> roles = model->itemData(index);
                        for (auto role = roles.cbegin(); role != roles.cend(); ++role)
                            CheckPicture(at, PictureOf(role.value()), findings);
                        // Children are queued only once per row, through column 0.
                        if (c == 0 && model->hasChildren(index))
                            pending << index;
                    }
            }
        } else if (auto* graphics = qobject_cast<QGraphicsView*>(w)) {
            if (!graphics->scene())
                continue;
            // Scene items are checked whether or not the view currently scrolls them into sight;
            // only hidden items are skipped.
            for (QGraphicsItem* item : graphics->scene()->items()) {
                if (!item->isVisible())
                    continue;
                if (auto* planItem = dynamic_cast<TPlanItemGraphic*>(item)) {
                    // The item's caption labels the path, so findings name the plan item.
                    const QString at = where + QStringLiteral("[item %1]").arg(planItem->Look().Caption);
                    CheckPicture(at, planItem->Look().Icon, findings);
                    if (planItem->Look().Overlay)
                        CheckPicture(
                            at + QStringLiteral("[overlay]"), planItem->Look().OverlayPicture, findings);
                    // A hidden caption is not on screen, so it is not checked.
                    if (planItem->Look().CaptionVisible)
                        CheckText(at, planItem->Look().Caption, findings);
                } else if (auto* pixmap = dynamic_cast<QGraphicsPixmapItem*>(item)) {
                    // The plan picture itself is large: only item-sized pictures can be placeholders.
                    if (pixmap->pixmap().width() <= 256)
                        CheckPicture(
                            where + QStringLiteral("[picture]"), pixmap->pixmap().toImage(), findings);
                } else if (auto* simple = dynamic_cast<QGraphicsSimpleTextItem*>(item)) {
                    // Loose text items in the scene are checked like any widget text.
                    CheckText(where + QStringLiteral("[text]"), simple->text(), findings);
                } else if (auto* rich = dynamic_cast<QGraphicsTextItem*>(item)) {
                    CheckText(where + QStringLiteral("[text]"), rich->toPlainText(), findings);
                }
            }
        }
    }
    return findings;
}

} // namespace vantor::tour
