#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

namespace Ui {
class ControlForm;
}

class QKeyEvent;

// Jog panel: moves the laser head 10 mm at a time or sends it home, from its buttons or from
// the arrow keys and the space bar. It only emits command lines; it knows nothing of the
// machine's or the job's state.
class ControlForm : public QWidget
{
    Q_OBJECT

public:
    explicit ControlForm(QWidget *parent = nullptr);
    ~ControlForm() override;

    void languageUpdate();

signals:
    // One command line, without line end.
    void Sig_ToLaser(QString line);
    // A jog: its relative-mode line and its move, one request.
    void Sig_Jog(QStringList lines);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void on_btnXp_clicked();
    void on_btnXa_clicked();
    void on_btnYa_clicked();
    void on_btnYp_clicked();
    void on_btnHome_clicked();

private:
    // "G91", then the move template filled with the step.
    void jog(const QString &move);

    Ui::ControlForm *ui;
};
