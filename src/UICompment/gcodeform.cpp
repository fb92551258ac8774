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
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>

namespace {

QString file;

// The streamer takes this exact text as the word that detaches it from the serial-port window.
const QString kDetachWord = QStringLiteral("disconnect");

// The file's first lines, as many as the view shows; read on a helper thread.
GcodeForm::ShownPart firstPart(const QString &path)
{
    GcodeForm::ShownPart part;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return part;
    part.opened = true;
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
    if (file.isEmpty())
        return;
    // Read beside the window; the text joins the view in order, a slice at a time.
    Pending load;
    load.load = ++m_loads;
    load.file = file;
    load.part = QtConcurrent::run(firstPart, file);
    m_pending.append(load);
    auto *read = new QFutureWatcher<ShownPart>(this);
    connect(read, &QFutureWatcher<ShownPart>::finished, this, [this, read] {
        read->deleteLater();
        showNextSlice();
    });
    read->setFuture(load.part);
    if (!m_loadClock.isValid())
        m_loadClock.start();
}

void GcodeForm::showNextSlice()
{
    while (!m_pending.isEmpty() && m_pending.first().part.isFinished()) {
        Pending &head = m_pending.first();
        const ShownPart &part = head.part.result();
        if (!part.opened) {
            m_pending.removeFirst();
            continue;
        }
        QTextCursor cursor(ui->textBrowser->document());
        cursor.movePosition(QTextCursor::End);
        if (head.at == 0 && !ui->textBrowser->document()->isEmpty())
            cursor.insertBlock();
        // a slice ends at a line break where one is near
        int end = std::min(part.text.size(), head.at + kSliceChars);
        if (end < part.text.size()) {
            const int lineEnd = part.text.indexOf('\n', end);
            if (lineEnd >= 0 && lineEnd - end < kSliceChars / 4)
                end = lineEnd + 1;
        }
        cursor.insertText(part.text.mid(head.at, end - head.at));
        head.at = end;
        if (head.at < part.text.size()) {
            if (m_loadClock.elapsed() >= kProgressAfterMs)
                showProgress(head.at * 100 / std::max(1, int(part.text.size())));
            QTimer::singleShot(0, this, &GcodeForm::showNextSlice);
            return;
        }
        const Pending done = m_pending.takeFirst();
        shown(done);
    }
    if (m_pending.isEmpty())
        m_loadClock.invalidate();
}

void GcodeForm::shown(const Pending &load)
{
    const ShownPart &part = load.part.result();
    if (part.whole) {
        ui->labelLines->hide();
        return;
    }
    qDebug() << "G-code window shows the first" << part.lines << "lines of" << load.file;
    showLineCount(part.lines, -1);
    // A job file of hundreds of megabytes is counted beside the window.
    auto *counted = new QFutureWatcher<qint64>(this);
    const int which = load.load;
    const int lines = part.lines;
    connect(counted, &QFutureWatcher<qint64>::finished, this, [this, counted, which, lines] {
        counted->deleteLater();
        if (which == m_loads)
            showLineCount(lines, counted->result());
    });
    counted->setFuture(QtConcurrent::run(countLines, load.file));
}

void GcodeForm::showProgress(int percent)
{
    ui->labelLines->setText(tr("正在载入… %1%").arg(percent));
    ui->labelLines->show();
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
    m_pending.clear();
    m_loadClock.invalidate();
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
