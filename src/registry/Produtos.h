// TfrmProdutos ("Produtos"): the back office's product list on the shared product query: search
// by nine fields, the active/inactive tabs, duplicate, guarded delete; its editor is the product
// screen (TFrmCadProduto).
#pragma once

#include "registry/Cadastro.h"

#include <atomic>
#include <future>
#include <memory>
#include <vector>

class QObject;

namespace registry {

namespace detail {
// The stock listing's query, made before the pattern that prints it.
struct ConsultaEstoque {
    explicit ConsultaEstoque(db::Connection &conexao) : qryRelatorio(conexao) {}
    db::Query qryRelatorio;
};
} // namespace detail

class TfrmProdutos : private detail::ConsultaEstoque, public Cadastro {
public:
    using detail::ConsultaEstoque::qryRelatorio;

    explicit TfrmProdutos(core::TDados &dados);
    ~TfrmProdutos() override;

    // The tab set over the list.
    enum Situacao { Ativos = 0, Inativos = 1, Todos = 2 };
    int situacao = Ativos;

    // Rights as the pattern; the list starts on "DESCRIÇÃO", ascending.
    void FormCreate();
    void FormShow();
    void localiza() override;
    // The code of the current product, 0 when the list is empty.
    int codigoAtual();
    // F5: runs the search and puts the list back on the product that was current.
    void atualiza();
    // F8: a copy of the current product under a new code, prices and stock 0, without barcode or
    // reference; the list is put on it. Returns its code, 0 when it failed (the error was shown).
    int duplica();

    // F4: the stock listing ("LISTAGEM DE PRODUTOS") of the products the last search found, with
    // their stock valued at cost and at price; "Informações não encontradas!" when none.
    void imprime();
    // The listing's template, datasets and the "PARAMETRO" line (status tab, filter, order).
    void preparaRelatorioEstoque(report::Report &relatorio);
    QString parametroRelatorio() const;

    // The search field of each list column, as the drop-down names it.
    static QStringList camposPesquisa();

    // The "Seriais" page: the products' serial numbers (any company, any status), searched by
    // the product's description (column 0) or the serial number (column 1).
    db::Query qrySerial;
    int idxSerial = 0;
    QString vOrdemSerial = QStringLiteral(" ASC");
    // The serial search: its clauses are built on a short-lived background thread and the list is
    // reopened on the window thread; when searches overlap, the latest one's text is the list.
    void LocalizaSerial();
    // Waits for the serial searches under way and applies the latest (the window does it by
    // itself when the event loop runs).
    void aguardaSerial();
    // Told on the window thread after the serial list was reopened.
    std::function<void()> aoLocalizarSerial;
    // Title click on the serial grid: the search text cleared, the column and direction chosen.
    void SerialTitleClick(int coluna);
    // The serial search's clauses (filter and order) for a text, column, direction and "parte".
    static db::Clause clausulaSerial(const QString &texto, int coluna, const QString &ordem, const QString &parte);

protected:
    // The search, status and order clauses of the last search, for the list and its print.
    db::Clause clausulaBusca() const;
    db::Clause filtro(int c, const QString &t) const override;
    bool podeExcluir(db::Dataset &linha) override;

private:
    void aplicaSerial(const db::Clause &clausula);
    // Receives the finished searches on the window thread; deleted first, so that a search ending
    // after the screen is gone reaches nothing.
    std::unique_ptr<QObject> m_contextoSerial;
    std::vector<std::future<void>> m_buscasSerial;
    std::shared_ptr<std::atomic<int>> m_geracaoSerial = std::make_shared<std::atomic<int>>(0);
};

} // namespace registry
