#include "gcodeform.h"
#include "ui_gcodeform.h"

#include "Common/appdir.h"
#include "Common/filedialog.h"
#include "Common/workfiles.h"
#include "UICompment/titlebar.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QIcon>
#include <QTextCursor>
#include <QTextStream>
#include <QtConcurrent>

namespace {

QString file;

// The streamer takes this exact text as the word that detaches it from the serial-port window.
const QString kDetachWord = QStringLiteral("disconnect");

struct ShownPart {
    QString text;
    int lines = 0;
    bool whole = true;
};

// The file's first lines, as many as the view shows.
ShownPart firstPart(QFile &in)
{
    ShownPart part;
    QTextStream text(&in);
    QStringList lines;
    qint64 bytes = 0;
    while (!text.atEnd()) {
        if (lines.size() >= GcodeForm::kMaxShownLines || bytes >= GcodeForm::kMaxShownBytes) {
            part.whole = false;
            break;
        }
        lines << text.readLine();
        bytes += lines.last().size() + 1;
    }
    part.lines = lines.size();
    part.text = lines.join('\n');
    // A file that ends with a line break shows it, as the file does.
    if (part.whole && in.size() > 0) {
        in.seek(in.size() - 1);
        if (in.read(1) == "\n")
            part.text += '\n';
    }
    return part;
}

// Lines of a file, the last one counted also without its line break.
qint64 countLines(const QString &path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return 0;
    qint64 lines = 0;
    char last = '\n';
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        lines += chunk.count('\n');
        last = chunk.back();
    }
    return last == '\n' ? lines : lines + 1;
}

bool isAppJobFile(const QString &path)
{
    const QFileInfo chosen(path);
    const QFileInfo job(AppDir::file(WorkFiles::kJob));
    return chosen.exists() && job.exists() && chosen.canonicalFilePath() == job.canonicalFilePath();
}

} // namespace

GcodeForm::GcodeForm(QWidget *parent) : QWidget(parent), ui(new Ui::GcodeForm)
{
    ui->setupUi(this);
    TitleBar::frame(this, ui->frame);
    setWindowTitle(tr("G代码模式"));
    setWindowIcon(QIcon(":/Source/icon/logo.png"));
    ui->labelLines->hide();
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
    file = FileDialog::getOpenFileName(this, tr("Gcode"), ".",
                                       tr("G-code (*.gcode *.nc *.ngc *.tap *.cnc *.txt);;All files (*)"));
    QFile in(file);
    if (file.isEmpty() || !in.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const int load = ++m_loads;
    const ShownPart part = firstPart(in);
    // Plain text, whatever the file holds: no markup is interpreted.
    QTextCursor cursor(ui->textBrowser->document());
    cursor.movePosition(QTextCursor::End);
    if (!ui->textBrowser->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(part.text);
    if (part.whole) {
        ui->labelLines->hide();
        return;
    }
    qDebug() << "G-code window shows the first" << part.lines << "lines of" << file;
    showLineCount(part.lines, -1);
    // A job file of hundreds of megabytes is counted beside the window.
    auto *counted = new QFutureWatcher<qint64>(this);
    connect(counted, &QFutureWatcher<qint64>::finished, this, [this, counted, load, part] {
        counted->deleteLater();
        if (load == m_loads)
            showLineCount(part.lines, counted->result());
    });
    counted->setFuture(QtConcurrent::run(countLines, file));
}

void GcodeForm::showLineCount(int shown, qint64 total)
{
    ui->labelLines->setText(total < 0
                                ? tr("只显示前 %1 行，正在统计总行数…").arg(shown)
                                : tr("只显示前 %1 行（共 %2 行），完成时发送全部。").arg(shown).arg(total));
    ui->labelLines->show();
}

void GcodeForm::on_btnClear_clicked()
{
    ++m_loads;
    ui->textBrowser->clear();
    ui->labelLines->hide();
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
