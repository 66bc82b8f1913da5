// TFrmXml: the supplier-note import screen ("Importar XML"): a supplier's NF-e checked and staged
// in XML_MASTER/XML_DETAIL (the data module's staging datasets), its supplier found or
// registered, the entry CFOPs proposed, the saved links applied; and the buttons that link the
// staged items to local products or make products from them.
#pragma once

#include "purchase/ArquivoXmlFornecedor.h"
#include "purchase/RegrasXml.h"

#include "platform/db/Query.h"

#include <QString>

#include <functional>
#include <memory>

namespace core {
class TDados;
class TDMEstoque;
}
namespace nfe {
class TDAZuNFe;
}
namespace docfiscal {
class TNFe;
}
namespace registry {
class TFrmCadProduto;
class TFrmGrade;
}

namespace purchase {

class TfrmPesquisaProduto;

class TFrmXml {
public:
    explicit TFrmXml(core::TDados &dados);
    ~TFrmXml();
    TFrmXml(const TFrmXml &) = delete;
    TFrmXml &operator=(const TFrmXml &) = delete;

    core::TDados &dados() const { return m_dados; }
    // The screen's own NF-e component, used only to load and read notes.
    nfe::TDAZuNFe &DAZuNFe() const { return *m_nfe; }

    // Set by the caller before showing: the note is already in the component's list (the
    // manifestation screen loaded it), so no question and no file dialog.
    bool JaLeuXml = false;

    // The entry CFOPs (active, kind E) the header's CFOP is chosen from.
    db::Query qryCFOP;

    // "Aguarde..." shows while an import runs.
    bool aguarde = false;
    // What the last import said about the checks (no schema applied); empty when nothing.
    QString avisoImportacao;

    // Opening: the last group cleared, the lookups and the user's staged note (if any) opened.
    void FormShow();
    // "Buscar XML": asks (unless JaLeuXml), takes the file, checks it and only then replaces the
    // user's staging with the note, all of it or nothing. A refused file keeps the staged note.
    void cxImportarClick();
    // "+": every staged item with a blank CFOP takes the header's.
    void Button1Click();
    // The header's entry CFOP chosen by the user.
    void alteraCfop(const QString &cfop);
    // What the screen's header shows of the staged note: number, series, issue date, supplier
    // (name, CNPJ, state) and total; empty when nothing is staged.
    QString resumoNota() const;

    // The modal windows the buttons open; the screen sets them, tests drive them directly.
    std::function<void(TfrmPesquisaProduto &)> mostraPesquisa;
    std::function<void(registry::TFrmGrade &)> mostraGrade;
    std::function<void(registry::TFrmCadProduto &)> mostraCadastro;
    std::function<void()> mostraGrupos;

    // "Pesquisar": links the current item to a product chosen in the search dialog.
    void btnLocClick();
    // The variant of `produto` the user picks when it has variants; 0 otherwise.
    int EscolheGrade(int produto);
    // "Cadastrar": the product editor on a new product filled from the current item.
    void btnCadastrarClick();
    // "Cadastrar Todos": a product for every unlinked item, without the editor.
    void btnCadastrarTodosClick();
    // "Desvincular" / "Desv.Todos": the link of the current item / of every item, and the
    // supplier's saved links to those products.
    void btnDesvincularClick();
    void btnDesvincularTodosClick();
    // "Grupo": the group registry, then the group list again.
    void btnGrupoClick();
    // A double-click on the items: the linked product in the product editor, for a user who may
    // change products.
    void FormDblClick();

    // "Finalizar": after its checks, the links, the purchase and its items with their stock
    // moves as one unit of work, then the purchase editor (mostraEditor) on the purchase. The
    // purchase written; 0 when a check refused.
    int cxFinalizarClick(core::TDMEstoque &estoque);
    std::function<void(int idCompra)> mostraEditor;
    bool btnFinalizarHabilitado = true;

    // The tax codes of the company, the fallback of products made from items.
    CodigosEmpresa codigosEmpresa() const;

private:
    struct Nota;
    void importa(const QList<Nota> &notas);
    int fornecedor(const docfiscal::TNFe &nfe, QString &uf);
    void insereCabecalho(const docfiscal::TNFe &nfe, const QString &xml, int idFornecedor, const QString &ufFornecedor);
    void insereItens(const docfiscal::TNFe &nfe, int idFornecedor);
    void registraUnidade(const QString &codigo, const QString &descricao);
    void abreStaging();
    // One user action's writes as one unit of work; when it fails the screen reads the staging
    // again, so that it never shows what the database undid.
    void emUmaUnidade(const std::function<void()> &trabalho);
    int idFornecedor();
    bool vinculado();
    int duplicado();
    void vincula(int produto, int grade);
    void preencheProduto(registry::TFrmCadProduto &editor, const CodigosProduto &codigos);
    void desvincula(int produto);
    void GravaVinculos();
    int GravaCompra();
    void GravaItensCompra(core::TDMEstoque &estoque, int idCompra);

    core::TDados &m_dados;
    std::unique_ptr<nfe::TDAZuNFe> m_nfe;
};

} // namespace purchase
