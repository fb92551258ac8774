/*
 * Builds the confirmation dialog that shows the proposed download address and routes its OK and
 * Cancel buttons to the shared updater's slots. The updater holds the proposal and the dialog only
 * renders it; both close paths report back so that the updater stops tracking the dialog.
 */
#include "fvupdateconfirmdialog.h"
#include "ui_fvupdateconfirmdialog.h"

#include "fvavailableupdate.h"
#include "fvupdater.h"

#include "UICompment/titlebar.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLayout>

FvUpdateConfirmDialog::FvUpdateConfirmDialog(QWidget *parent)
    : QDialog(parent), m_ui(new Ui::FvUpdateConfirmDialog)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose, true);
    // Captured before any filling, so each later proposal replaces the %1 of the original text,
    // not of an already filled one.
    m_linkTemplate = m_ui->updateFileLinkLabel->text();

    m_ui->downloadThisUpdateLabel->setText(
        m_ui->downloadThisUpdateLabel->text().replace(QLatin1String("%1"), QLatin1String("Pellion")));

    FvUpdater *updater = FvUpdater::sharedUpdater();
    // Connected by name to the shared updater, so OK opens the browser and Cancel closes the
    // dialog through the updater's slots, not here.
    connect(m_ui->confirmButtonBox, SIGNAL(accepted()), updater, SLOT(UpdateInstallationConfirmed()));
    connect(m_ui->confirmButtonBox, SIGNAL(rejected()), updater, SLOT(UpdateInstallationNotConfirmed()));

    TitleBar::frame(this, m_ui->frame);
    layout()->addWidget(m_ui->frameOKBtn);
    setWindowTitle(tr("更新"));
    setWindowIcon(QIcon(QStringLiteral(":/Source/icon/logo.png")));
}

FvUpdateConfirmDialog::~FvUpdateConfirmDialog()
{
    delete m_ui;
}

bool FvUpdateConfirmDialog::UpdateWindowWithCurrentProposedUpdate()
{
    FvAvailableUpdate *proposal = FvUpdater::sharedUpdater()->GetProposedUpdate();
    if (!proposal)
        return false;
    // The address is text inside a rich-text label: escape it so that it stays one link.
    const QString address = proposal->GetEnclosureUrl().toDisplayString().toHtmlEscaped();
    QString text = m_linkTemplate;
    // The template copy is filled, so the stored template keeps its %1 for the next proposal.
    m_ui->updateFileLinkLabel->setText(text.replace(QLatin1String("%1"), address));
    return true;
}

void FvUpdateConfirmDialog::closeEvent(QCloseEvent *event)
{
    // Together with done, a single close may report twice; the updater only forgets a dialog it
    // still tracks, so a repeat does nothing.
    FvUpdater::sharedUpdater()->updateConfirmationDialogWasClosed(this);
    event->accept();
}

void FvUpdateConfirmDialog::done(int result)
{
    FvUpdater::sharedUpdater()->updateConfirmationDialogWasClosed(this);
    QDialog::done(result);
}
