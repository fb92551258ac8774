/*
 * Builds a fixed-height strip with an icon, a title and minimize, maximize and close buttons for a
 * frameless window. frame() turns a host into that frameless window and installs the bar as the
 * host's event filter. From then on, eventFilter copies the host's title and icon, and refreshes
 * the maximize button's tooltip and style property when the host's state or size changes. All
 * three buttons go through onClicked, which acts on the bar's top-level window. A double click on
 * the bar acts like the maximize button.
 */
#include "titlebar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The object name lets style sheets address each button. A resource that fails to load gives a
// null pixmap and an empty icon.
void setupButton(QPushButton *button, const char *objectName, const QString &toolTip, const QString &iconPath)
{
    const QPixmap picture(iconPath);
    button->setFixedSize(27, 22);
    button->setObjectName(QLatin1String(objectName));
    button->setToolTip(toolTip);
    button->setIcon(QIcon(picture));
    button->setIconSize(picture.size());
}

} // namespace

TitleBar::TitleBar(QWidget *parent)
    : QWidget(parent), m_pIconLabel(new QLabel(this)), m_pTitleLabel(new QLabel(this)),
      m_pMinimizeButton(new QPushButton(this)), m_pMaximizeButton(new QPushButton(this)),
      m_pCloseButton(new QPushButton(this))
{
    // 30 pixels leaves room for the 22-pixel title label and buttons.
    setFixedHeight(30);

    m_pIconLabel->setFixedSize(16, 16);
    m_pIconLabel->setScaledContents(true);

    m_pTitleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pTitleLabel->setFixedHeight(22);
    m_pTitleLabel->setObjectName(QStringLiteral("whiteLabel"));
    m_pTitleLabel->setStyleSheet(QStringLiteral("QLabel{color:white;}"));

    // A style sheet set on the bar cascades to its child buttons and removes their borders.
    setStyleSheet(QStringLiteral("QPushButton{border:none;}"));
    setupButton(m_pMinimizeButton, "minimizeButton", tr("Minimize"), QStringLiteral(":/Source/icon/min.png"));
    setupButton(m_pMaximizeButton, "maximizeButton", tr("Maximize"), QStringLiteral(":/Source/icon/max.png"));
    setupButton(m_pCloseButton, "closeButton", tr("Close"), QStringLiteral(":/Source/icon/close.png"));

    QHBoxLayout *pLayout = new QHBoxLayout(this);
    pLayout->addWidget(m_pIconLabel);
    pLayout->addSpacing(5);
    pLayout->addWidget(m_pTitleLabel);
    pLayout->addSpacing(5);
    pLayout->addWidget(m_pMinimizeButton);
    pLayout->addSpacing(5);
    pLayout->addWidget(m_pMaximizeButton);
    pLayout->addSpacing(5);
    pLayout->addWidget(m_pCloseButton);
    pLayout->setSpacing(5);
    // Only the left side has a margin, so the close button sits flush against the right edge.
    pLayout->setContentsMargins(10, 0, 0, 0);
    setLayout(pLayout);

    // All three buttons share one slot, which tells them apart by sender().
    connect(m_pMinimizeButton, SIGNAL(clicked(bool)), this, SLOT(onClicked()));
    connect(m_pMaximizeButton, SIGNAL(clicked(bool)), this, SLOT(onClicked()));
    connect(m_pCloseButton, SIGNAL(clicked(bool)), this, SLOT(onClicked()));
}

TitleBar::~TitleBar() = default;

void TitleBar::changeEvent(QEvent *event)
{
    // The tool tips follow the installed translation.
    if (event->type() == QEvent::LanguageChange) {
        // The maximize tooltip depends on the window state, so updateMaximize sets it.
        m_pMinimizeButton->setToolTip(tr("Minimize"));
        m_pCloseButton->setToolTip(tr("Close"));
        updateMaximize();
    }
    QWidget::changeEvent(event);
}

void TitleBar::mousePressEvent(QMouseEvent *event)
{
    // The bar is no drag handle: the press ends here.
    Q_UNUSED(event);
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    // Emitting the button's own signal runs onClicked with that button as the sender, so a double
    // click toggles maximize exactly as a press would.
    emit m_pMaximizeButton->clicked(false);
}

bool TitleBar::eventFilter(QObject *obj, QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowTitleChange:
        // A widget source updates the label directly; any other object only refreshes the maximize
        // state.
        if (QWidget *pWidget = qobject_cast<QWidget *>(obj))
            m_pTitleLabel->setText(pWidget->windowTitle());
        else
            updateMaximize();
        // Returning true consumes these events, so the watched object's own handlers do not
        // receive title, icon, state or resize changes.
        return true;
    case QEvent::WindowIconChange:
        if (QWidget *pWidget = qobject_cast<QWidget *>(obj))
            m_pIconLabel->setPixmap(pWidget->windowIcon().pixmap(m_pIconLabel->size()));
        else
            updateMaximize();
        return true;
    case QEvent::WindowStateChange:
    case QEvent::Resize:
        updateMaximize();
        return true;
    default:
        // All other events go on to their target unchanged.
        return QWidget::eventFilter(obj, event);
    }
}

void TitleBar::updateMaximize()
{
    QWidget *pWindow = window();
    // Acts only when the bar's top ancestor is a window.
    if (!pWindow->isWindow())
        return;

    if (pWindow->isMaximized()) {
        m_pMaximizeButton->setToolTip(tr("Restore"));
        // The "restore" and "maximize" values of maximizeProperty are what style-sheet rules can
        // select on.
        m_pMaximizeButton->setProperty("maximizeProperty", QStringLiteral("restore"));
    } else {
        m_pMaximizeButton->setProperty("maximizeProperty", QStringLiteral("maximize"));
        m_pMaximizeButton->setToolTip(tr("Maximize"));
    }
    // Polish again so style-sheet rules on the property take effect. The
    // button keeps following the application's style (pinning it with
    // setStyle would leave it on a deleted style after a style switch).
    QStyle *pStyle = m_pMaximizeButton->style();
    pStyle->unpolish(m_pMaximizeButton);
    pStyle->polish(m_pMaximizeButton);
}

void TitleBar::onClicked()
{
    // sender() is null when the slot is called directly rather than through a signal; the check
    // below then returns.
    QPushButton *pButton = qobject_cast<QPushButton *>(sender());
    QWidget *pWindow = window();
    if (!pButton || !pWindow->isWindow())
        return;

    if (pButton == m_pMinimizeButton) {
        pWindow->showMinimized();
    } else if (pButton == m_pMaximizeButton) {
        if (pWindow->isMaximized())
            pWindow->showNormal();
        else
            pWindow->showMaximized();
    } else if (pButton == m_pCloseButton) {
        // close() goes through the window's own close handling, which can refuse the close.
        pWindow->close();
    }
}

TitleBar *TitleBar::frame(QWidget *host, QWidget *content)
{
    // The frameless flag is added to the existing flags, so the others stay set.
    host->setWindowFlags(host->windowFlags() | Qt::FramelessWindowHint);
    auto *bar = new TitleBar(host);
    // Installed on the host, so the host's title, icon, state and resize events reach eventFilter.
    host->installEventFilter(bar);
    auto *layout = new QVBoxLayout;
    layout->addWidget(bar);
    layout->addWidget(content);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    // The host must not have a layout yet: QWidget::setLayout leaves an existing one in place.
    host->setLayout(layout);
    return bar;
}
