// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/exercise_day/exercise_day_card.h"

#include "core/app/window_context.h"
#include "core/async/detached.h"
#include "core/ipc/window_protocol.h"
#include "core/json/json_object.h"
#include "core/platform/app_paths.h"
#include "core/platform/clock.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "ui/exercise_day/exercise_day_preview_dialog.h"
#include "ui/theme/app_themes.h"
#include "ui/theme/palette.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/outlined_button.h"
#include "ui/widgets/snack_bar.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvorn {

namespace {
const char* const kTitle = "Übungstag";
const char* const kSubtitle = "Einen vorbereiteten Übungstag als Datei weitergeben und einspielen";
const char* const kHint =
    "Die Datei enthält Fahrzeuge, Funkkanäle, Alarmschleifen, die Einsätze in Vorbereitung mit ihren "
    "Fahrzeugen, den Übungsplan und die Angaben der Depesche und der Wache – keine Drucker und keine "
    "Schlüssel. So lässt sich ein Übungstag im nächsten Jahr wieder verwenden oder an eine andere "
    "Jugendfeuerwehr weitergeben.";
const char* const kName = "Name des Übungstags";
const char* const kNamePlaceholder = "z. B. 24-Stunden-Übung";
const char* const kDefaultName = "Übungstag";
const char* const kExport = "Übungstag exportieren";
const char* const kImport = "Übungstag einspielen";
const char* const kFilter = "Talvorn-Übungstag (*.talvorn-uebung)";
const char* const kExportTitle = "Übungstag speichern unter";
const char* const kImportTitle = "Übungstag zum Einspielen wählen";
const char* const kWorking = "Übungstag wird bearbeitet …";
const char* const kExported = "Übungstag gespeichert: %1";
const char* const kExportFailed = "Der Übungstag wurde nicht gespeichert: %1";
const char* const kNotRead = "Nichts eingespielt: %1";
const char* const kImported = "Übungstag „%1“ eingespielt.";
const char* const kImportedWithBackup =
    "Übungstag „%1“ eingespielt. Die bisherigen Daten sind gesichert in %2.";
const char* const kNoAnswer = "Die Hauptanwendung antwortet nicht.";
const char* const kWriteFailed = "Die Datenbank hat das Einspielen abgelehnt; es wurde nichts geändert.";
} // namespace

QCoro::Task<> ExerciseDayCard::importIfShown(QPointer<ExerciseDayCard> card, ExerciseDay day,
                                             ExerciseDayImport::Mode mode, QDateTime start) {
    if (card)
        co_await card->importDay(std::move(day), mode, std::move(start));
}

ExerciseDayCard::ExerciseDayCard(WindowContext& context, QWidget* parent)
    : SettingsCard(QStringLiteral("exercise_day"), QStringLiteral("event_note"), S(kTitle), S(kSubtitle),
                   parent),
      m_context(context) {}

QString ExerciseDayCard::defaultExportPath() const {
    const QString documents =
        m_context.documentsDir().isEmpty() ? AppPaths::documentsDir() : m_context.documentsDir();
    const QString name = m_name && !m_name->text().trimmed().isEmpty() ? m_name->text() : S(kDefaultName);
    return AppPaths::dataRoot(documents) + QLatin1Char('/') +
           ExerciseDayFile::fileName(name, m_context.clock().now().date());
}

QWidget* ExerciseDayCard::createBody() {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 0, 16, 16);
    layout->setSpacing(12);

    auto* hint = new QLabel(S(kHint), body);
    hint->setWordWrap(true);
    hint->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(hint);

    auto* nameLabel = new QLabel(S(kName), body);
    layout->addWidget(nameLabel);
    m_name = new QLineEdit(body);
    m_name->setObjectName(QStringLiteral("exerciseDayName"));
    m_name->setPlaceholderText(S(kNamePlaceholder));
    m_name->setAccessibleName(S(kName));
    m_name->setMaxLength(80);
    nameLabel->setBuddy(m_name);
    layout->addWidget(m_name);

    const ThemeColors theme = AppThemes::of(this);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    m_export =
        new QPushButton(MaterialIcon::icon(QStringLiteral("file_upload"), Qt::white, 18), S(kExport), body);
    m_export->setObjectName(QStringLiteral("exportExerciseDay"));
    m_export->setProperty("raised", true);
    m_import = new QPushButton(MaterialIcon::icon(QStringLiteral("file_download"), theme.primary, 18),
                               S(kImport), body);
    m_import->setObjectName(QStringLiteral("importExerciseDay"));
    m_import->setStyleSheet(outlinedButtonStyle(theme));
    for (QPushButton* button : {m_export, m_import}) {
        button->setCursor(Qt::PointingHandCursor);
        row->addWidget(button);
    }
    row->addStretch(1);
    layout->addLayout(row);
    connect(m_export, &QPushButton::clicked, this, &ExerciseDayCard::chooseTarget);
    connect(m_import, &QPushButton::clicked, this, &ExerciseDayCard::chooseSource);
    connect(m_name, &QLineEdit::returnPressed, m_export, &QPushButton::click);

    m_progress = new QProgressBar(body);
    m_progress->setObjectName(QStringLiteral("exerciseDayProgress"));
    m_progress->setAccessibleName(S(kWorking));
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(6);
    m_progress->hide();
    layout->addWidget(m_progress);

    m_result = new QLabel(body);
    m_result->setObjectName(QStringLiteral("exerciseDayResult"));
    m_result->setWordWrap(true);
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_result->hide();
    layout->addWidget(m_result);
    setWorking(m_working);
    return body;
}

void ExerciseDayCard::setWorking(bool working) {
    m_working = working;
    setBusy(working);
    if (m_export) {
        m_export->setEnabled(!working);
        m_import->setEnabled(!working);
        m_progress->setVisible(working);
    }
}

void ExerciseDayCard::showResult(const QString& text, bool failed) {
    if (!m_result)
        return;
    m_result->setText(text);
    m_result->setStyleSheet(failed ? QStringLiteral("color: %1;").arg(Palette::errorRed.name()) : QString());
    m_result->show();
    SnackBar::show(this, text, failed ? Palette::alarmRed : QColor());
}

void ExerciseDayCard::chooseTarget() {
    auto* dialog = new QFileDialog(this, S(kExportTitle));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(S(kFilter));
    dialog->setDefaultSuffix(QString(ExerciseDayFile::kSuffix).mid(1));
    const QString suggested = defaultExportPath();
    QDir().mkpath(QFileInfo(suggested).absolutePath());
    dialog->setDirectory(QFileInfo(suggested).absolutePath());
    dialog->selectFile(QFileInfo(suggested).fileName());
    connect(dialog, &QFileDialog::fileSelected, this,
            [this](const QString& path) { startDetached(exportTo(path)); });
    dialog->open();
}

void ExerciseDayCard::chooseSource() {
    auto* dialog = new QFileDialog(this, S(kImportTitle));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(S(kFilter));
    dialog->setDirectory(QFileInfo(defaultExportPath()).absolutePath());
    connect(dialog, &QFileDialog::fileSelected, this,
            [this](const QString& path) { startDetached(readFrom(path)); });
    dialog->open();
}

QCoro::Task<> ExerciseDayCard::exportTo(QString path) {
    if (m_working || path.isEmpty())
        co_return;
    QPointer<ExerciseDayCard> self(this);
    const WindowPort port = m_context.port();
    const QString name =
        m_name && !m_name->text().trimmed().isEmpty() ? m_name->text().trimmed() : S(kDefaultName);
    setWorking(true);
    QString text;
    bool failed = true;
    try {
        const QJsonObject answer =
            (co_await port.invoke(WindowFacility::kMasterId, QString(WindowMethod::kExportExerciseDay),
                                  jsonObject(WindowKey::kPath, path, WindowKey::kName, name)))
                .toObject();
        failed = !answer.value(WindowKey::kSuccess).toBool();
        text = failed ? S(kExportFailed).arg(answer.value(WindowKey::kError).toString())
                      : S(kExported).arg(QDir::toNativeSeparators(answer.value(WindowKey::kPath).toString()));
    } catch (...) {
        text = S(kExportFailed).arg(S(kNoAnswer));
    }
    if (!self)
        co_return;
    self->setWorking(false);
    self->showResult(text, failed);
}

QCoro::Task<> ExerciseDayCard::readFrom(QString path) {
    if (m_working || path.isEmpty())
        co_return;
    QPointer<ExerciseDayCard> self(this);
    const WindowPort port = m_context.port();
    const QDateTime now = m_context.clock().now();
    setWorking(true);
    QString error;
    std::optional<ExerciseDay> day;
    try {
        const QJsonObject answer =
            (co_await port.invoke(WindowFacility::kMasterId, QString(WindowMethod::kReadExerciseDay),
                                  jsonObject(WindowKey::kPath, path)))
                .toObject();
        if (answer.value(WindowKey::kSuccess).toBool())
            day =
                ExerciseDayFile::read(QJsonDocument(answer.value(WindowKey::kDay).toObject()).toJson(), now);
        else
            error = answer.value(WindowKey::kError).toString();
    } catch (const ExerciseDayError& e) {
        error = e.message();
    } catch (...) {
        error = S(kNoAnswer);
    }
    if (!self)
        co_return;
    self->setWorking(false);
    if (!day) {
        self->showResult(S(kNotRead).arg(error), true);
        co_return;
    }
    auto* dialog =
        new ExerciseDayPreviewDialog(self, self->m_context.store(), *day, now,
                                     [self, day = *day](ExerciseDayImport::Mode mode, QDateTime start) {
                                         return importIfShown(self, day, mode, std::move(start));
                                     });
    dialog->open();
}

QCoro::Task<> ExerciseDayCard::importDay(ExerciseDay day, ExerciseDayImport::Mode mode, QDateTime start) {
    QPointer<ExerciseDayCard> self(this);
    setWorking(true);
    const QString name = day.name;
    QString text;
    bool failed = true;
    try {
        const QString backup =
            co_await m_context.store().importExerciseDay(std::move(day), mode, std::move(start));
        failed = false;
        text = backup.isEmpty() ? S(kImported).arg(name)
                                : S(kImportedWithBackup).arg(name, QDir::toNativeSeparators(backup));
    } catch (const ExerciseDayError& e) {
        text = S(kNotRead).arg(e.message());
    } catch (const WindowArgumentError& e) {
        text = S(kNotRead).arg(QString::fromUtf8(e.what()));
    } catch (...) {
        text = S(kNotRead).arg(S(kWriteFailed));
    }
    if (!self)
        co_return;
    self->setWorking(false);
    self->showResult(text, failed);
}

} // namespace talvorn
