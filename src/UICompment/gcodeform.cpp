#include "gcodeform.h"
#include "ui_gcodeform.h"

#include "Common/appdir.h"
#include "Common/filedialog.h"
#include "UICompment/titlebar.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QTextCursor>
#include <QTextStream>

namespace {

QString file;

// The streamer takes this exact text as the word that detaches it from the serial-port window.
const QString kDetachWord = QStringLiteral("disconnect");

bool isAppJobFile(const QString &path)
{
    const QFileInfo chosen(path);
    const QFileInfo job(AppDir::file(QStringLiteral("show.gcode")));
    return chosen.exists() && job.exists() && chosen.canonicalFilePath() == job.canonicalFilePath();
}

} // namespace

GcodeForm::GcodeForm(QWidget *parent) : QWidget(parent), ui(new Ui::GcodeForm)
{
    ui->setupUi(this);
    TitleBar::frame(this, ui->frame);
    setWindowTitle(tr("G代码模式"));
    setWindowIcon(QIcon(":/Source/icon/logo.png"));
}

GcodeForm::~GcodeForm()
{
    delete ui;
}

void GcodeForm::languageUpdate()
{
    ui->retranslateUi(this);
}

QString GcodeForm::chosenFile()
{
    return file;
}

void GcodeForm::on_btnLoad_clicked()
{
    file = FileDialog::getOpenFileName(this, tr("Gcode"), ".", tr("Gcode (*.gcode)"));
    QFile in(file);
    if (file.isEmpty() || !in.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    if (in.size() > kMaxShownBytes)
        qWarning() << "G-code window shows only the start of" << file << "of" << in.size() << "bytes";
    QTextStream text(&in);
    QString content = text.read(kMaxShownBytes);
    // Plain text, whatever the file holds: no markup is interpreted.
    QTextCursor cursor(ui->textBrowser->document());
    cursor.movePosition(QTextCursor::End);
    if (!ui->textBrowser->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(content);
}

void GcodeForm::on_btnClear_clicked()
{
    ui->textBrowser->clear();
}

void GcodeForm::on_btnInput_clicked()
{
    QString line = ui->lineEdit->text();
    // A typed line is always a line for the machine; the detach word belongs to the firmware
    // window. A trailing blank keeps the word on the wire for the firmware to read.
    if (line == kDetachWord)
        line += QLatin1Char(' ');
    emit Sig_RCmds(line);
}

void GcodeForm::on_btnFinish_clicked()
{
    if (file.isEmpty())
        return;
    if (isAppJobFile(file)) {
        // The streamer rewrites its job file before reading the pieces: stream a copy.
        const QString copy = AppDir::file(jobCopyName());
        QFile::remove(copy);
        if (!QFile::copy(file, copy)) {
            qWarning() << "G-code window: cannot copy the job file" << file << "to" << copy;
            return;
        }
        emit Sig_Gcode(copy);
        return;
    }
    emit Sig_Gcode(file);
}
