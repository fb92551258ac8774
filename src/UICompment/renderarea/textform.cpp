#include "textform.h"
#include "ui_textform.h"

#include "Common/appdir.h"
#include "Common/messagebox.h"
#include "Common/picturelimits.h"
#include "Common/piecefile.h"
#include "Common/settings.h"
#include "Common/workfiles.h"
#include "UICompment/titlebar.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

namespace {

// Point sizes of the entries of the size list, in list order.
const float kSizes[] = {5,  5.5, 6.5, 7.5, 9,  10.5, 12, 14, 15,  16,  18, 22,
                        24, 26,  36,  42,  48, 56,   72, 96, 120, 150, 180};
const int kSizeCount = int(std::size(kSizes));

// The picture grows by this many pixels per line beyond the font's height.
const int kLineGap = 3;
// The picture's font is this many times the size of the list entry.
const double kPictureScale = 3.6;
// Longest side a JPEG file can hold.
const int kJpegMaxSide = 65500;

} // namespace

TextForm::TextForm(QWidget *parent) : QWidget(parent), ui(new Ui::TextForm), m_bold(false)
{
    ui->setupUi(this);
    TitleBar::frame(this, ui->frameText);
    setWindowIcon(QIcon(":/Source/icon/logo.png"));

    const int family = storedFamily();
    const int size = storedIndex(Settings::Key::kFontSize, ui->comboBoxFontSize->count());
    ui->fontComboBox->setCurrentIndex(family);
    ui->comboBoxFontSize->setCurrentIndex(size);
    ui->comboBoxFontSize->setStyleSheet("QComboBox{color:black;}");

    m_font = familyFont();
    m_font.setPointSize(int(sizeAt(size)));
    ui->plainTextEdit->setFont(m_font);

    languageUpdate();

    qDebug() << "pfont:" << family << ",size:" << size << ",font_size:" << m_font.pointSize()
             << ",text:" << ui->comboBoxFontSize->itemText(size);
}

TextForm::~TextForm()
{
    if (m_render) {
        m_render->wait();
        delete m_render;
    }
    delete ui;
}

float TextForm::sizeAt(int index)
{
    return kSizes[index >= 0 && index < kSizeCount ? index : 0];
}

int TextForm::storedFamily() const
{
    const QVariant stored = Settings::value(Settings::kPellion, Settings::Group::kFont, Settings::Key::kFont);
    if (stored.isValid())
        return storedIndex(Settings::Key::kFont, ui->fontComboBox->count());
    // Nothing chosen yet: the application's own font, as the family it resolves to.
    for (const QString &family : {QFontInfo(QApplication::font()).family(), QApplication::font().family()}) {
        const int index = ui->fontComboBox->findText(family, Qt::MatchFixedString);
        if (index >= 0)
            return index;
    }
    return std::max(0, ui->fontComboBox->currentIndex());
}

int TextForm::storedIndex(const QString &key, int count)
{
    const int index = Settings::value(Settings::kPellion, Settings::Group::kFont, key).toInt();
    return index >= 0 && index < count ? index : 0;
}

void TextForm::languageUpdate()
{
    ui->retranslateUi(this);
    ui->comboBoxFontSize->setCurrentIndex(
        storedIndex(Settings::Key::kFontSize, ui->comboBoxFontSize->count()));
}

void TextForm::updateConfig()
{
    using namespace Settings;
    setValue(kPellion, Group::kFont, Key::kFont, ui->fontComboBox->currentIndex());
    setValue(kPellion, Group::kFont, Key::kFontSize, ui->comboBoxFontSize->currentIndex());
}

QFont TextForm::familyFont() const
{
    // The list's own current font keeps the application font until its entry changes, so the
    // family is taken from the entry shown.
    QFont font(ui->fontComboBox->currentText());
    font.setWeight(QFont::Normal);
    return font;
}

void TextForm::applyPreviewFont()
{
    m_font.setPointSize(int(sizeAt(ui->comboBoxFontSize->currentIndex())));
    ui->plainTextEdit->setFont(m_font);
}

void TextForm::on_fontComboBox_activated(const QString &)
{
    m_font = familyFont();
    applyPreviewFont();
    updateConfig();
}

void TextForm::on_comboBoxFontSize_activated(const QString &)
{
    applyPreviewFont();
    updateConfig();
}

void TextForm::on_btnBlod_clicked()
{
    m_font.setWeight(m_bold ? QFont::Normal : QFont::Bold);
    m_bold = !m_bold;
    ui->plainTextEdit->setFont(m_font);
}

namespace {

// Where each line of a text picture stands: every line's ink lies inside the picture, with the
// line step of the font's height plus the gap.
struct TextLayout {
    QStringList lines;
    QSizeF size;
    qreal left = 0;  // the pen's x for every line
    qreal first = 0; // the first line's baseline
    qreal step = 0;  // from one baseline to the next
};

TextLayout layoutText(const QString &text, const QFont &font)
{
    TextLayout layout;
    layout.lines = text.split("\n");
    // Measured for the picture, whose resolution may differ from the screen's.
    QImage probe(1, 1, QImage::Format_ARGB32);
    const QFontMetricsF metrics(font, &probe);
    layout.step = metrics.height() + kLineGap;
    // At least the lines' own heights: from the first line's ascent to the last one's gap.
    qreal left = 0, right = 0, top = -metrics.ascent();
    qreal bottom = (layout.lines.size() - 1) * layout.step + metrics.descent() + kLineGap;
    bool ink = false;
    for (int i = 0; i < layout.lines.size(); ++i) {
        const QString &line = layout.lines.at(i);
        if (line.isEmpty())
            continue;
        const qreal advance = metrics.horizontalAdvance(line);
        const QRectF bounds = metrics.boundingRect(line).translated(0, i * layout.step);
        left = std::min(left, bounds.left());
        right = std::max({right, advance, bounds.right()});
        top = std::min(top, bounds.top());
        bottom = std::max(bottom, bounds.bottom());
        ink = ink || advance > 0 || !bounds.isEmpty();
    }
    if (!ink)
        return layout;
    layout.left = -left;
    layout.first = -top;
    layout.size = QSizeF(std::ceil(right - left) + 1, std::ceil(bottom - top) + 1);
    return layout;
}

// The text as a picture, black on white; saved as JPEG in one piece or not at all.
bool renderText(const TextLayout &layout, const QFont &font, const QString &path)
{
    QImage picture(layout.size.toSize(), QImage::Format_ARGB32);
    if (picture.isNull())
        return false;
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (int i = 0; i < layout.lines.size(); ++i)
        painter.drawText(QPointF(layout.left, layout.first + i * layout.step), layout.lines.at(i));
    painter.end();
    // An older text picture stays when this one cannot be written: items on the canvas read it.
    PieceFile out(path, PieceFile::Older::Kept);
    return out.open() && picture.save(out.device(), "JPEG", 100) && out.commit();
}

} // namespace

void TextForm::on_btnOk_clicked()
{
    if (m_render || (m_refused && m_refused()))
        return;
    const QString text = ui->plainTextEdit->toPlainText();

    QFont font = familyFont();
    font.setPointSize(int(sizeAt(ui->comboBoxFontSize->currentIndex()) * kPictureScale));

    const TextLayout layout = layoutText(text, font);
    const qreal width = layout.size.width(), height = layout.size.height();
    qDebug() << "on_btnOk_clicked-- height" << layout.step - kLineGap << ",contents:" << text;

    if (width < 1 || height < 1) {
        MessageBox::information(this, tr("提示"), tr("请输入文字"));
        return;
    }
    // Bounded before anything is allocated, by what the canvas takes and a JPEG file can hold.
    if (width > kJpegMaxSide || height > kJpegMaxSide || width * height > double(PictureLimits::kMaxPixels)) {
        qWarning() << "text picture too large:" << width << "x" << height;
        MessageBox::information(this, tr("提示"), tr("文字太大，请减小字号或减少文字！"));
        return;
    }

    // Drawn and saved off the window's thread: a large text takes seconds.
    const QString path = AppDir::file(WorkFiles::kText);
    auto saved = std::make_shared<bool>(false);
    m_render = QThread::create([=] { *saved = renderText(layout, font, path); });
    connect(m_render, &QThread::finished, this, [this, saved] { rendered(*saved); });
    ui->btnOk->setEnabled(false);
    m_render->start();
}

void TextForm::rendered(bool saved)
{
    m_render->deleteLater();
    m_render = nullptr;
    ui->btnOk->setEnabled(true);
    const QString path = AppDir::file(WorkFiles::kText);
    if (!saved) {
        qWarning() << "font1.jpg not saved" << path;
        MessageBox::information(this, tr("提示"), tr("文字图片保存失败"));
        return;
    }
    emit Sig_AddFont(path);
    close();
}

void TextForm::on_btnCancle_clicked()
{
    close();
}
