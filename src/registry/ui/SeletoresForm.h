// The product pickers' windows: the price check (TFrmBuscaPreco, "Busca Preço"), the advanced
// search (TfrmPesquisa, "Pesquisa Detalhada") and the variant picker (TFrmGrade, "Grade de
// Produto"). Each is shown modally by its caller, which then reads the logic's public field.
#pragma once

#include "platform/ui/Form.h"

#include <memory>

namespace registry {
class TFrmBuscaPreco;
class TfrmPesquisa;
class TFrmGrade;
} // namespace registry
namespace ui {
class DataSource;
class Edit;
class Grid;
} // namespace ui
class QLabel;
class QPushButton;

namespace registryui {

class BuscaPrecoForm : public ui::Form {
    Q_OBJECT
public:
    explicit BuscaPrecoForm(registry::TFrmBuscaPreco &logica, QWidget *parent = nullptr);

    ui::Edit *edtBusca;
    QLabel *lblProduto, *lblPreco;

protected:
    bool formKeyDown(QKeyEvent *event) override;
    bool event(QEvent *e) override;

private:
    registry::TFrmBuscaPreco &m_logica;
};

class PesquisaForm : public ui::Form {
    Q_OBJECT
public:
    explicit PesquisaForm(registry::TfrmPesquisa &logica, QWidget *parent = nullptr);
    ~PesquisaForm() override;

    ui::Edit *edtCodigo, *edtDescricao, *edtReferencia, *edtLocalizacao, *edtMarca, *edtCodBarras;
    QPushButton *btnFiltrar;
    ui::Grid *DBGrid1;

protected:
    bool formKeyDown(QKeyEvent *event) override;
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *event) override;

private:
    void filtra();
    void escolhe();

    registry::TfrmPesquisa &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
};

class GradeForm : public ui::Form {
    Q_OBJECT
public:
    explicit GradeForm(registry::TFrmGrade &logica, QWidget *parent = nullptr);
    ~GradeForm() override;

    ui::Grid *DBGrid1;

protected:
    bool formKeyDown(QKeyEvent *event) override;
    bool event(QEvent *e) override;

private:
    void escolhe();

    registry::TFrmGrade &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
};

} // namespace registryui
