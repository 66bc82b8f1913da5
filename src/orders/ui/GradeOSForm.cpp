// The variant picker's window.
#include "orders/ui/GradeOSForm.h"

#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Grid.h"

#include <QVBoxLayout>

namespace ordersui {

// Lets the user pick one variant from a read-only grid over the logic's qryGrade. The static
// escolhe loads the variants, runs the window modally and returns the id and price the logic holds
// afterwards. Enter and a double click both lead to the private escolhe, which has the logic take
// the choice before the window closes.
GradeOSForm::GradeOSForm(orders::TFrmGradeOS &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("FrmGradeOS"));
    setWindowTitle(orders::TFrmGradeOS::caption());
    m_fonte = std::make_unique<ui::DataSource>(m_logica.qryGrade);
    grdGrade = new ui::Grid(this);
    grdGrade->setObjectName(QStringLiteral("grdGrade"));
    grdGrade->setDatasetModel(new ui::DatasetModel(*m_fonte, grdGrade));
    grdGrade->setColumns({ui::GridColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 260),
                          ui::GridColumn(QStringLiteral("PRECO"), QStringLiteral("Preço"), 100, false, true, QStringLiteral("#,##0.00"))});
    grdGrade->setReadOnly(true);
    // Enter must not move the focus while the grid has it, because here it means choose.
    setEnterAsTab(grdGrade, false);
    connect(grdGrade, &QAbstractItemView::doubleClicked, this, [this] { escolhe(); });
    (new QVBoxLayout(this))->addWidget(grdGrade);
    bindKey(Qt::Key_Return, [this] { escolhe(); });
    // The keypad's Enter arrives as a different key with the keypad modifier, so it needs its own
    // binding.
    bindKey(Qt::Key_Enter, Qt::KeypadModifier, [this] { escolhe(); });
    bindKey(Qt::Key_Escape, [this] { reject(); });
    resize(420, 320);
}

GradeOSForm::~GradeOSForm() = default;

void GradeOSForm::escolhe()
{
    m_logica.escolhe();
    accept();
}

orders::EscolhaGrade GradeOSForm::escolhe(core::TDados &dados, int produto, QWidget *pai)
{
    // Declared before the window, which refers to it, so it is destroyed after the window and can
    // still be read for the result.
    orders::TFrmGradeOS grade(dados);
    grade.AbreGrade(produto);
    GradeOSForm janela(grade, pai);
    janela.showModal();
    return {grade.idGrade, grade.aPreco};
}

} // namespace ordersui
