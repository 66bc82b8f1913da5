// The product registration window (TFrmCadProduto, "Cadastro de Produtos"): the header fields,
// the prices, the stock, the flags under "Parâmetros" and the tabs of tax, promotion, extra,
// scale and fuel data, bound to the one product row of the logic.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

#include <QMap>
#include <QVector>

#include <memory>

namespace db {
class Query;
}
namespace registry {
class TFrmCadProduto;
}
namespace ui {
class DataSource;
class DatasetModel;
class FieldLink;
class Grid;
} // namespace ui
class QAbstractItemDelegate;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QFormLayout;

namespace registryui {

class CadProdutoForm : public ui::Form {
    Q_OBJECT
public:
    explicit CadProdutoForm(registry::TFrmCadProduto &logica, QWidget *parent = nullptr);
    ~CadProdutoForm() override;

    QTabWidget *PageControl1;
    QPushButton *btnSalvar, *btnSair;
    // The GTIN lookup beside the barcode field.
    QPushButton *btnConsultaGtin = nullptr;
    QLabel *lblCadastro, *lblRodape;
    // The tabs' grids: the kit's components, the variants, the price lists, the price history.
    ui::Grid *gridComposicao, *gridGrade, *gridTabPreco, *gridUltimosPrecos;
    QLabel *lblTotalComposicao, *lblTotalGrade;
    // "Tabela de Preço": the named lists, the value boxes of the row and the row's buttons.
    QComboBox *cbTabela;
    QWidget *edtValorTabela, *edtFatorTabela;
    QPushButton *btnTabNovo, *btnTabEditar, *btnTabGravar, *btnTabDelete, *btnTabCancelar;
    // The picture box: a click while the product is edited takes a picture from a file.
    QLabel *imgFoto;
    void escolheFoto();
    // A new row at the end of the composition or variant grid (Insert, or Down on the last row).
    void novaLinhaGrade(ui::Grid *grid);

    // The control bound to column `campo` (null when none).
    QWidget *controle(const QString &campo) const { return m_controles.value(campo); }

    // Shows the screen modally over the caller, with the logic already opened on its product
    // (new or existing); TDados::vCodProduto afterwards says what was saved.
    static void mostra(registry::TFrmCadProduto &logica, ui::Telas &telas = ui::telas());

protected:
    bool formKeyDown(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void done(int r) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *cabecalho();
    QWidget *precosEEstoque();
    QWidget *parametros();
    QWidget *impostos();
    QWidget *promocao();
    QWidget *adicionais();
    QWidget *balanca();
    QWidget *combustivel();
    QWidget *composicao();
    QWidget *grade();
    QWidget *tabPreco();
    QWidget *ultimosPrecos();
    QWidget *foto();
    ui::Grid *novaGrade(QWidget *pai, db::Query &q, const QString &nome, bool editavel);
    void sincronizaTabPreco();
    void botaoTabPreco(const std::function<void()> &handler);
    // A control bound to `campo`: an edit, a check box, a lookup over `lista`.
    QWidget *edit(const QString &campo, int maximo = 0, bool maiusculo = true);
    QWidget *check(const QString &campo, const QString &rotulo);
    QWidget *lookup(const QString &campo, ui::DatasetModel *lista, const QString &chave, const QString &mostra);
    ui::DatasetModel *modelo(db::Query &q);
    void linha(QFormLayout *form, const QString &rotulo, QWidget *controle);
    void applyState() override { sincroniza(); }
    // Writes what the controls hold into the row; false, with the message, when a field refuses it.
    bool gravaCampos();
    void sincroniza();
    void gravar();
    void sair();
    void abreCadastroAuxiliar(const QString &campo);
    void mostraAbas();

    registry::TFrmCadProduto &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
    std::vector<std::unique_ptr<ui::DataSource>> m_fontesListas;
    QMap<QString, QWidget *> m_controles;
    QVector<ui::FieldLink *> m_links;
    QVector<ui::FieldLink *> m_linksTabPreco;
    QAbstractItemDelegate *m_tamanhos = nullptr;
    bool m_mostrado = false;
};

} // namespace registryui
