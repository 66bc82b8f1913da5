// The variant picker's window ("Grade de Produto") over TFrmGradeOS: Enter or a double click
// chooses, Esc closes without a choice.
#pragma once

#include "orders/CadOS.h"
#include "orders/GradeOS.h"

#include "platform/ui/Form.h"

#include <memory>

namespace ui {
class DataSource;
class Grid;
} // namespace ui

namespace ordersui {

class GradeOSForm : public ui::Form {
    Q_OBJECT
public:
    GradeOSForm(orders::TFrmGradeOS &logica, QWidget *parent = nullptr);
    ~GradeOSForm() override;

    // Shows the variants of `produto` modally; what was chosen.
    static orders::EscolhaGrade escolhe(core::TDados &dados, int produto, QWidget *pai);

    ui::Grid *grdGrade;

private:
    void escolhe();
    orders::TFrmGradeOS &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
};

} // namespace ordersui
