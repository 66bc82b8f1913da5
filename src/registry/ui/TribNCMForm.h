// The NCM tax-rule windows (discontinued, reachable from the fiscal menu): the list
// TfrmBuscaTribNCM with its filters and the products of the rule's NCM, the editor TfrmCadTribNcm
// and the code pickers they open with F4.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Telas.h"

#include <QMap>

#include <functional>
#include <memory>

namespace core {
class TDados;
}
namespace registry {
class ConsultaCodigo;
class TfrmBuscaTribNCM;
class TfrmCadTribNcm;
struct RegraNCM;
} // namespace registry
namespace ui {
class DataSource;
class Grid;
} // namespace ui
class QCheckBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace registryui {

// One code picker: the list, the search box where the picker has one, a double click or Enter
// in the grid to choose.
class ConsultaCodigoForm : public ui::Form {
    Q_OBJECT
public:
    explicit ConsultaCodigoForm(registry::ConsultaCodigo &logica, QWidget *parent = nullptr);
    ~ConsultaCodigoForm() override;

    QLineEdit *edtLoc = nullptr;
    ui::Grid *DBGrid1;

    // Double click or Enter in the grid.
    void escolhe();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    registry::ConsultaCodigo &m_logica;
    std::unique_ptr<ui::DataSource> m_fonte;
    bool m_mostrado = false;
};

class CadTribNcmForm : public ui::Form {
    Q_OBJECT
public:
    explicit CadTribNcmForm(registry::TfrmCadTribNcm &logica, core::TDados &dados, QWidget *parent = nullptr);

    // Opened with the key of a rule (F3) or empty (F2).
    static void executa(core::TDados &dados, const registry::RegraNCM *chave, QWidget *dono = nullptr);

    QLineEdit *caixa(const QString &rotulo) const;
    QCheckBox *chkVendaPdv, *chkMonofasico;
    QTabWidget *paginas;
    QPushButton *btnGravar, *btnSair;
    // The box after which Enter or Tab turns to the next page, with that page's first box.
    static QString ultimaDaPagina(int pagina);
    static QString primeiraDaPagina(int pagina);
    // "F5  | Gravar": true when stored.
    bool gravar();
    // What the boxes hold, as a rule.
    registry::RegraNCM regra() const;
    void mostra(const registry::RegraNCM &r);
    // F4 in a box: its picker (the picker's dialog made by `abre`, replaceable by tests).
    void seletor(const QString &rotulo);
    std::function<bool(registry::ConsultaCodigo &)> abreSeletor;

protected:
    bool formKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *novaCaixa(QFormLayout *layout, const QString &rotulo);
    void entra(QLineEdit *caixa);
    void sai(QLineEdit *caixa);
    void sincroniza();

    registry::TfrmCadTribNcm &m_logica;
    core::TDados &m_dados;
    QMap<QString, QLineEdit *> m_caixas;
    bool m_preenchendo = false;
};

class BuscaTribNCMForm : public ui::Form {
    Q_OBJECT
public:
    explicit BuscaTribNCMForm(core::TDados &dados, QWidget *parent = nullptr);
    ~BuscaTribNCMForm() override;

    // The menu command: the screen, modal, released when it closes.
    static void executa(core::TDados &dados, ui::Telas &telas = ui::telas());

    registry::TfrmBuscaTribNCM &logica() const { return *m_logica; }
    QLineEdit *edtNCM, *edtOrigem, *edtDestino, *edtCFOP;
    QCheckBox *chkVendaPdv;
    QPushButton *btnPesquisar, *btnAlterar, *btnNovo, *btnImprimir, *btnAtualizar;
    QTabWidget *paginas;
    ui::Grid *gridTrib, *gridProdutos;

    void pesquisar();
    void editor(bool novo);
    // "F4 | Imprimir": the report of the page shown.
    void imprimir();
    // F4 in a filter box: the NCM and CFOP pickers (the state boxes have none here).
    void seletor(QLineEdit *caixa);
    // The picker's dialog, replaceable by tests.
    std::function<bool(registry::ConsultaCodigo &)> abreSeletor;

protected:
    bool formKeyDown(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<registry::TfrmBuscaTribNCM> m_logica;
    std::unique_ptr<ui::DataSource> m_fonteTrib, m_fonteProdutos;
    core::TDados &m_dados;
    bool m_mostrado = false;
};

} // namespace registryui
