#pragma once

#include <QPointF>
#include <QRectF>
#include <QWidget>

class QLineEdit;
namespace Ui {
class PostionForm;
}

// Small window in which the user types a new width and height for a canvas item, in the
// ruler unit. The two fields are locked to the proportions of the item last shown.
class PostionForm : public QWidget
{
    Q_OBJECT

public:
    explicit PostionForm(QWidget *parent = nullptr);
    ~PostionForm() override;

    // Shows the size of an item rect (scene units) in the ruler unit.
    void setUIElement(QRectF rect);
    void languageUpdate();

signals:
    // Requested width (x) and height (y) in scene units.
    void Sig_WH(QPointF size);

private slots:
    void on_btnCertern_clicked();
    void on_lineEditW_editingFinished();
    void on_lineEditH_editingFinished();

private:
    // Scene units per display unit: 254 for "inch", 10 (millimetres) for anything else.
    static double unitScale();
    // Sets `target` to `ratio` times the number in `source`, when the ratio is usable.
    static void followRatio(const QLineEdit *source, QLineEdit *target, double numerator, double denominator);

    Ui::PostionForm *ui;
    double m_refWidth;
    double m_refHeight;
};
