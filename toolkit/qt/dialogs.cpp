// Message boxes and the open, save, folder, colour, font and number dialogs (Qt's own, not the
// native ones).
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStringList>

#include <algorithm>
#include <cmath>

#include "toolkit/qt/qt_toolkit.h"
#include "toolkit/text/message_text.h"
#include "toolkit/text/typed_number.h"

namespace tintwell {
namespace {

// "Description|*.a;*.b|Other|*.*" in Qt's form, one "Description (*.a *.b)" per entry. "*.*"
// means every file, as the filter lists are written for, also for names without a dot.
QStringList QtFilters(const std::string& filter) {
    QStringList parts = ToQString(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (QString pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
            if (!pattern.isEmpty()) patterns << pattern;
        }
        if (patterns.isEmpty()) continue;
        filters << parts[i].trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return filters;
}

void PrepareFileDialog(QFileDialog& dialog, const std::string& filter) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList filters = QtFilters(filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.front());
    }
}

// Starts the dialog in the folder of path and proposes its file name.
void StartAt(QFileDialog& dialog, const std::string& path) {
    if (path.empty()) return;
    QFileInfo info(PathToQString(path));
    if (info.isDir()) {
        dialog.setDirectory(info.absoluteFilePath());
        return;
    }
    if (info.absoluteDir().exists()) dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
}

std::string ChosenFile(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) return {};
    QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.front().isEmpty()) return {};
    return PathFromQString(QDir::toNativeSeparators(files.front()));
}

}  // namespace

void ShowMessageBox(const std::string& title, const std::string& text, MessageIcon icon) {
    if (!ToolkitReady()) return;
    QMessageBox box(DialogParent());
    box.setWindowTitle(ToQString(BoundedMessageText(title)));
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQString(BoundedMessageText(text)));
    box.setIcon(icon == MessageIcon::Error      ? QMessageBox::Critical
                : icon == MessageIcon::Question ? QMessageBox::Question
                                                : QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

bool AskYesNo(const std::string& title, const std::string& text) {
    if (!ToolkitReady()) return false;
    QMessageBox box(DialogParent());
    box.setWindowTitle(ToQString(BoundedMessageText(title)));
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQString(BoundedMessageText(text)));
    box.setIcon(QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

std::string ChooseFolder(const std::string& title) {
    if (!ToolkitReady()) return {};
    QFileDialog dialog(DialogParent(), ToQString(title));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    std::string folder = ChosenFile(dialog);
    const std::string separator = PathFromQString(QDir::separator());
    if (!folder.empty() && folder.back() != '/' && folder.back() != separator.back()) {
        folder += separator;
    }
    return folder;
}

std::string ChooseOpenFile(const std::string& title, const std::string& filter,
                           const std::string& start) {
    if (!ToolkitReady()) return {};
    QFileDialog dialog(DialogParent(), ToQString(title));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A name that does not exist is passed on, so the caller can report it.
    dialog.setFileMode(QFileDialog::AnyFile);
    PrepareFileDialog(dialog, filter);
    StartAt(dialog, start);
    return ChosenFile(dialog);
}

std::string ChooseSaveFile(const std::string& title, const std::string& proposed,
                           const std::string& filter) {
    if (!ToolkitReady()) return {};
    QFileDialog dialog(DialogParent(), ToQString(title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The caller replaces an existing file without a further question, and adds no extension.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    PrepareFileDialog(dialog, filter);
    StartAt(dialog, proposed);
    return ChosenFile(dialog);
}

std::int64_t ChooseColour(std::uint32_t preset) {
    if (!ToolkitReady()) return -1;
    QColorDialog dialog(ToQColor(preset), DialogParent());
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted) return -1;
    return FromQColor(dialog.selectedColor());
}

bool ChooseFont(const std::string& presetName, int presetPoints, std::string& name,
                int& sizeTenths) {
    if (!ToolkitReady()) return false;
    QFont preset(ToQString(presetName));
    if (presetPoints > 0) preset.setPointSize(presetPoints);
    // The dialog lists faces, and a name may stand for a face of another name ("Courier" is an
    // alias on many systems): it starts on the face the name stands for, as text shows in it.
    const QFontInfo resolved(preset);
    const QString face = resolved.family();
    QFont shown = preset;
    shown.setFamilies({face});
    // Its upright style by the face's own name for it ("Book", "Regular"), not the first listed.
    shown.setStyleName(resolved.styleName());
    QFontDialog dialog(shown, DialogParent());
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    // Only the face and the size are taken: no effects, no choice of writing system. The sample
    // shares its row with the effects, so it keeps their height when they go.
    int effectsHeight = 0;
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>()) {
        if (group->findChild<QCheckBox*>() == nullptr) continue;
        effectsHeight = std::max(effectsHeight, group->sizeHint().height());
        group->hide();
    }
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>()) {
        if (group->findChild<QLineEdit*>() != nullptr) {
            group->setMinimumHeight(std::max(effectsHeight, 4 * group->fontMetrics().height()));
        }
    }
    for (QComboBox* combo : dialog.findChildren<QComboBox*>()) {
        combo->hide();
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->buddy() == combo) label->hide();
        }
    }
    if (dialog.exec() != QDialog::Accepted) return false;
    QFont chosen = dialog.selectedFont();
    double points = chosen.pointSizeF();
    if (points <= 0 && chosen.pixelSize() > 0) {
        points = chosen.pixelSize() * 72.0 / std::max(1, dialog.logicalDpiY());
    }
    // The face left as it was keeps the name it was given, alias or not.
    name = chosen.family() == face ? presetName : FromQString(chosen.family());
    sizeTenths = static_cast<int>(std::lround(points * 10));
    return true;
}

bool AskNumber(const std::string& title, const std::string& label, std::int64_t minimum,
               std::int64_t maximum, std::int64_t& value) {
    if (!ToolkitReady()) return false;
    maximum = std::max(minimum, maximum);
    value = std::clamp(value, minimum, maximum);
    // A field of digits rather than a spin box: a spin box refuses a digit that would take its
    // number beyond the range (the seventh one of 99999999 when there are a million lines), and
    // holds no more than 32 bits. What is typed is taken within the range once confirmed.
    QInputDialog dialog(DialogParent());
    dialog.setWindowTitle(ToQString(title));
    dialog.setLabelText(ToQString(label));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(QString::number(value));
    dialog.setProperty(kNumberMinimum, QVariant::fromValue<qlonglong>(minimum));
    dialog.setProperty(kNumberMaximum, QVariant::fromValue<qlonglong>(maximum));
    dialog.setProperty(kNumberStart, QVariant::fromValue<qlonglong>(value));
    if (auto* field = dialog.findChild<QLineEdit*>()) {
        const QString digits =
            minimum < 0 ? QStringLiteral("[-+]?[0-9]{0,30}") : QStringLiteral("[+]?[0-9]{0,30}");
        field->setValidator(new QRegularExpressionValidator(QRegularExpression(digits), field));
        field->selectAll();
    }
    if (dialog.exec() != QDialog::Accepted) return false;
    value = NumberOfDialog(dialog);
    return true;
}

bool AskNumber(const std::string& title, const std::string& label, int minimum, int maximum,
               int& value) {
    std::int64_t wide = value;
    if (!AskNumber(title, label, std::int64_t{minimum}, std::int64_t{maximum}, wide)) return false;
    value = static_cast<int>(wide);
    return true;
}

std::int64_t NumberOfDialog(const QInputDialog& dialog) {
    return TypedNumber(
        FromQString(dialog.textValue()), dialog.property(kNumberMinimum).toLongLong(),
        dialog.property(kNumberMaximum).toLongLong(), dialog.property(kNumberStart).toLongLong());
}

bool IsNumberDialog(const QWidget* widget) {
    return qobject_cast<const QInputDialog*>(widget) != nullptr &&
           widget->property(kNumberMinimum).isValid();
}

}  // namespace tintwell
