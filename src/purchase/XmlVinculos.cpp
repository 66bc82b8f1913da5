// The link buttons of the supplier-note import: an existing product searched, products made
// from items (one in the editor, all at once without it), links removed.
#include "purchase/Xml.h"

#include "purchase/PesquisaProduto.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"
#include "platform/base/Text.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "registry/CadProduto.h"
#include "registry/Grade.h"

namespace purchase {

using base::Currency;
using core::campo;

namespace {

// Links the items of a supplier note to rows of PRODUTO and takes such links away again. The link
// is the item's ID_PRODUTO_LOC in QryXmlDetail, written by vincula and tested by vinculado. New
// products are filled by preencheProduto from the item, the company row and a set of fiscal codes;
// once the editor has saved one, its code is read from m_dados.vCodProduto and linked. The
// single-item actions put their questions and windows before the unit of work, and windows open
// through callbacks that are skipped when unset.
QString textoEmpresa(const QVariantMap &e, const char *coluna) { return e.value(QString::fromLatin1(coluna)).toString(); }

} // namespace

int TFrmXml::idFornecedor() { return int(campo(m_dados.qryXmlMaster, "ID_FORNECEDOR").asInteger()); }

// An empty dataset or an id below 1 counts as not linked, so callers can ask without testing for
// rows first.
bool TFrmXml::vinculado()
{
    db::Query &d = m_dados.QryXmlDetail;
    return !d.isEmpty() && campo(d, "ID_PRODUTO_LOC").asInteger() >= 1;
}

CodigosEmpresa TFrmXml::codigosEmpresa() const
{
    const QVariantMap e = core::linha(m_dados.Conexao, QStringLiteral("select * from EMPRESA where CODIGO = :E"),
                                      {{QStringLiteral("E"), m_dados.idEmpresa}});
    // These nine strings fill CodigosEmpresa by position alone, so a swapped pair would still
    // compile. A column name absent from the row gives an empty string, not an error.
    return {textoEmpresa(e, "CFOP"),        textoEmpresa(e, "CST_ICMS"),     textoEmpresa(e, "CSOSN"),
            textoEmpresa(e, "CFOP_EXTERNO"), textoEmpresa(e, "CST_EXTERNO"), textoEmpresa(e, "CSOSN_EXTERNO"),
            textoEmpresa(e, "CST_ENTRADA"),  textoEmpresa(e, "CST_SAIDA"),   textoEmpresa(e, "CST_IPI")};
}

// Returns 0, which vincula takes as no variant, when the product is not marked GRADE = 'S';
// otherwise the pick from the variant window. It can wait on the user, so call it before opening a
// unit of work.
int TFrmXml::EscolheGrade(int produto)
{
    if (!core::existe(m_dados.Conexao, QStringLiteral("select 1 from PRODUTO where CODIGO = :P and GRADE = 'S'"),
                      {{QStringLiteral("P"), produto}}))
        return 0;
    registry::TFrmGrade grade(m_dados);
    grade.abre(produto);
    if (mostraGrade)
        mostraGrade(grade);
    return grade.idGrade;
}

// Writes the link into the current item and posts it. Callers run it inside emUmaUnidade, so that
// the post belongs to their unit of work.
void TFrmXml::vincula(int produto, int grade)
{
    db::Query &d = m_dados.QryXmlDetail;
    // An edit already open is kept: btnLocClick sets group and sale price first, and this post
    // saves them together with the link.
    if (!core::editando(d))
        d.edit();
    campo(d, "ID_PRODUTO_LOC").setAsInteger(produto);
    // With grade 0 the item's FK_GRADE_PRODUTO is left as it was, not cleared.
    if (grade > 0)
        campo(d, "FK_GRADE_PRODUTO").setAsInteger(grade);
    d.post();
}

void TFrmXml::btnLocClick()
{
    db::Query &d = m_dados.QryXmlDetail;
    if (d.isEmpty())
        return;
    if (vinculado()) {
        ui::dialogs().warning(QStringLiteral("Produto já vinculado!"));
        return;
    }
    TfrmPesquisaProduto pesquisa(m_dados);
    pesquisa.FFornecedor = idFornecedor();
    pesquisa.FProduto = campo(d, "ID_PRODUTO_FOR").asString();
    pesquisa.idx = 2;
    // The search starts with at most the first 40 characters of the supplier's description; a
    // shorter one goes in whole.
    pesquisa.texto = campo(d, "DESCRICAO_FORNECEDOR").asString().left(40);
    m_dados.vCodProduto = 0;
    if (mostraPesquisa)
        mostraPesquisa(pesquisa);
    if (pesquisa.produto <= 0)
        return;
    const bool semGrade = core::linha(m_dados.Conexao, QStringLiteral("select NAO_ATUALIZA_GRADE from EMPRESA where CODIGO = :E"),
                                      {{QStringLiteral("E"), m_dados.idEmpresa}})
                              .value(QStringLiteral("NAO_ATUALIZA_GRADE"))
                              .toString() == QLatin1String("S");
    // The variant is chosen before the write: no transaction waits on the user.
    const int grade = semGrade ? 0 : EscolheGrade(pesquisa.produto);
    emUmaUnidade([&] {
        if (!core::editando(d))
            d.edit();
        campo(d, "FK_GRUPO").setAsInteger(pesquisa.grupo);
        campo(d, "PR_VENDA").setAsCurrency(pesquisa.prVenda);
        vincula(pesquisa.produto, grade);
    });
}

// Looks for an existing product by barcode, then by description if that gives none; callers take a
// result above 0 as found. When several products match, the lowest CODIGO wins. For example, the
// barcode " sem gtin " becomes SEM GTIN after trimming and uppercasing, so the first query is
// skipped and the description decides.
int TFrmXml::duplicado()
{
    db::Query &d = m_dados.QryXmlDetail;
    // A barcode that identifies nothing (empty, "SEM GTIN") never matches: every product
    // without a barcode would answer to it.
    const QString barra = campo(d, "CODBARRA").asString().trimmed();
    if (!barra.isEmpty() && barra.toUpper() != QLatin1String("SEM GTIN")) {
        const int porBarra = core::primeiroInteiro(
            m_dados.Conexao,
            QStringLiteral("select first 1 P.CODIGO from PRODUTO P where TRIM(COALESCE(P.CODBARRA, '')) = :COD order by P.CODIGO"),
            {{QStringLiteral("COD"), barra}});
        if (porBarra > 0)
            return porBarra;
    }
    const QString descricao = base::upperCase(campo(d, "DESCRICAO_LOCAL").asString().trimmed());
    // A blank description would match any product whose description is blank or null, because the
    // query turns null into ''.
    if (descricao.isEmpty())
        return 0;
    return core::primeiroInteiro(m_dados.Conexao,
                                 QStringLiteral("select first 1 P.CODIGO from PRODUTO P where "
                                                "UPPER(TRIM(COALESCE(P.DESCRICAO, ''))) = :DESCRI order by P.CODIGO"),
                                 {{QStringLiteral("DESCRI"), descricao}});
}

// Fills the editor's product row from the current item but does not post it. Both callers run
// editor.novo() first, and the save comes later, from the editor window or from gravaProduto.
void TFrmXml::preencheProduto(registry::TFrmCadProduto &editor, const CodigosProduto &c)
{
    db::Query &d = m_dados.QryXmlDetail;
    db::Query &p = editor.qryProdutos;
    const auto texto = [&](const char *coluna, const QString &v) { campo(p, coluna).setAsString(v); };
    texto("ATIVO", QStringLiteral("S"));
    texto("DESCRICAO", campo(d, "DESCRICAO_LOCAL").asString());
    texto("CODBARRA", campo(d, "CODBARRA").asString());
    texto("REFERENCIA", campo(d, "REFERENCIA").asString());
    texto("NCM", campo(d, "NCM").asString());
    texto("CEST", campo(d, "CEST").asString());
    texto("UNIDADE", campo(d, "UND_S").asString());
    campo(p, "GRUPO").setAsInteger(campo(d, "FK_GRUPO").asInteger());
    campo(p, "ULTFORN").setAsInteger(idFornecedor());
    campo(p, "EMPRESA").setAsInteger(m_dados.idEmpresa);
    const QVariantMap e = core::linha(m_dados.Conexao, QStringLiteral("select * from EMPRESA where CODIGO = :E"),
                                      {{QStringLiteral("E"), m_dados.idEmpresa}});
    // The eight amounts are matched by position and share one type; swapping two would compile and
    // give a wrong cost. The last argument tells whether the company has NT_COMPRA_IMP_CUSTO =
    // 'S'.
    const CustoProduto custo = custoNovoProduto(
        {campo(d, "PRECO_S").asCurrency(), campo(d, "FRETE").asCurrency(), campo(d, "SEGURO").asCurrency(),
         campo(d, "DESPESAS").asCurrency(), campo(d, "VL_IPI").asCurrency(), campo(d, "VL_ST").asCurrency(),
         campo(d, "DESCONTO").asCurrency(), campo(d, "QTD_TOTAL").asCurrency()},
        textoEmpresa(e, "NT_COMPRA_IMP_CUSTO") == QLatin1String("S"));
    campo(p, "PR_CUSTO").setAsCurrency(custo.PR_CUSTO);
    campo(p, "PR_CUSTO2").setAsCurrency(custo.PR_CUSTO2);
    campo(p, "PERC_CUSTO").setAsCurrency(custo.PERC_CUSTO);
    for (const char *n : {"MARGEM", "COMISSAO", "PR_CUSTO_ANTERIOR", "PR_VENDA_ANTERIOR", "PRECO_ATACADO", "QTD_ATACADO",
                          "QTD_ATUAL", "E_MEDIO"})
        campo(p, n).setAsCurrency(Currency());
    for (const char *n : {"ULT_COMPRA", "ULT_COMPRA_ANTERIOR", "ORIGEM"})
        campo(p, n).setAsInteger(0);
    campo(p, "QTD_MIN").setAsCurrency(Currency::fromUnits(2));
    campo(p, "APLICACAO").setAsString(QString());
    for (const char *n : {"PRECO_VARIAVEL", "GRADE", "PAGA_COMISSAO"})
        texto(n, QStringLiteral("N"));
    texto("EFISCAL", QStringLiteral("S"));
    texto("TIPO", QStringLiteral("00-MERCADORIA PARA REVENDA"));
    campo(p, "ALIQ_ICM").setValue(e.value(QStringLiteral("ALIQ_ICMS")));
    campo(p, "ALIQ_PIS").setValue(e.value(QStringLiteral("ALIQ_PIS")));
    campo(p, "ALIQ_COF").setValue(e.value(QStringLiteral("ALIQ_COF")));
    campo(p, "ALIQ_IPI").setValue(e.value(QStringLiteral("ALIQ_IPI")));
    texto("CFOP", c.CFOP);
    texto("CSTICMS", c.CSTICMS);
    texto("CSOSN", c.CSOSN);
    // An empty code becomes null, because toInt() would turn it into 0: "6102" is stored as 6102,
    // "" as null.
    campo(p, "CFOP_EXTERNO").setValue(c.CFOP_EXTERNO.isEmpty() ? QVariant() : QVariant(c.CFOP_EXTERNO.toInt()));
    texto("CST_EXTERNO", c.CST_EXTERNO);
    texto("CSOSN_EXTERNO", c.CSOSN_EXTERNO);
    texto("CSTE", c.CSTE);
    texto("CSTS", c.CSTS);
    texto("CSTIPI", c.CSTIPI);
}

// Makes a product from the current item in the editor window and links it. The group is required
// only after the search for a matching product, so linking to an existing one needs no group.
// Answering no to the match goes on to a new product.
void TFrmXml::btnCadastrarClick()
{
    db::Query &d = m_dados.QryXmlDetail;
    if (d.isEmpty())
        return;
    if (vinculado()) {
        ui::dialogs().warning(QStringLiteral("Já existe produto vinculado!"));
        return;
    }
    if (const int igual = duplicado(); igual > 0
        && ui::dialogs().question(QStringLiteral("Já existe produtos com este código de barras. Deseja Vincular a ele?"))) {
        emUmaUnidade([&] { vincula(igual, 0); });
        d.next();
        return;
    }
    if (campo(d, "FK_GRUPO").asInteger() <= 0) {
        ui::dialogs().warning(QStringLiteral("Informe o grupo do Item!"));
        return;
    }
    const CodigosProduto codigos = codigosCadastrar(campo(d, "CFOP_E").asString(), !campo(d, "CEST").asString().trimmed().isEmpty(),
                                                    codigosEmpresa());
    registry::TFrmCadProduto editor(m_dados);
    editor.novo();
    preencheProduto(editor, codigos);
    editor.estoqueInicialSomenteLeitura = true;
    editor.Tag = 1;
    // Cleared so that a value above 0 after the window closes means a product saved in this run,
    // not one left from earlier.
    m_dados.vCodProduto = 0;
    // The editor's save is its own unit of work; the link follows once it has written the product.
    if (mostraCadastro)
        mostraCadastro(editor);
    const int novo = m_dados.vCodProduto;
    editor.estoqueInicialSomenteLeitura = false;
    if (novo > 0) {
        const int grade = EscolheGrade(novo);
        emUmaUnidade([&] { vincula(novo, grade); });
    }
    // The cursor moves on even when the editor was closed without saving; that item stays
    // unlinked.
    d.next();
}

// Makes and links a product for the unlinked items without opening the editor window. Items
// already linked, matched to an existing product or lacking a group leave the pass by continue,
// which still runs d.next(), so the rest of the batch goes on.
void TFrmXml::btnCadastrarTodosClick()
{
    db::Query &d = m_dados.QryXmlDetail;
    const CodigosEmpresa empresa = codigosEmpresa();
    // Every product and every link of the batch, or none of them.
    emUmaUnidade([&] {
        for (d.first(); !d.eof(); d.next()) {
            if (vinculado())
                continue;
            if (const int igual = duplicado(); igual > 0
                && ui::dialogs().question(QStringLiteral("Já existe produtos com este código de barras. Deseja Vincular a ele?"))) {
                vincula(igual, 0);
                continue;
            }
            if (campo(d, "FK_GRUPO").asInteger() <= 0) {
                ui::dialogs().warning(QStringLiteral("Informe o grupo do Item! ") + campo(d, "DESCRICAO_LOCAL").asString());
                continue;
            }
            registry::TFrmCadProduto editor(m_dados);
            editor.novo();
            // The codes come from the item's CST_ICMS and CFOP here, where the single-item button
            // uses CFOP_E and the presence of a CEST.
            preencheProduto(editor, codigosCadastrarTodos(campo(d, "CST_ICMS").asString(), campo(d, "CFOP").asString(), empresa));
            campo(editor.qryProdutos, "ORIGEM").setAsInteger(0);
            // Without the editor's own save checks: what the item carries is taken as it is.
            editor.gravaProduto();
            // A new product has no variants: nothing to choose.
            vincula(m_dados.vCodProduto, 0);
        }
    });
    d.first();
}

// Removes only the saved links in xmlproduto; the callers clear the item's own ID_PRODUTO_LOC and
// supply the unit of work.
void TFrmXml::desvincula(int produto)
{
    // Every saved link of this supplier to that product goes, whatever its code and company.
    m_dados.Conexao.execSQL(QStringLiteral("delete from xmlproduto where ID_FORNECEDOR = :idforn and ID_PRODUTO_LOCAL = :id_prod_loc"),
                            {{QStringLiteral("idforn"), idFornecedor()}, {QStringLiteral("id_prod_loc"), produto}});
}

void TFrmXml::btnDesvincularClick()
{
    db::Query &d = m_dados.QryXmlDetail;
    if (d.isEmpty() || !ui::dialogs().question(QStringLiteral("Tem certeza de que deseja desvincular os produtos desta nota")))
        return;
    emUmaUnidade([&] {
        // The id has to be read for the delete before the field is cleared below.
        desvincula(int(campo(d, "ID_PRODUTO_LOC").asInteger()));
        d.edit();
        campo(d, "ID_PRODUTO_LOC").clear();
        d.post();
    });
}

void TFrmXml::btnDesvincularTodosClick()
{
    db::Query &d = m_dados.QryXmlDetail;
    if (d.isEmpty() || !ui::dialogs().question(QStringLiteral("Tem certeza de que deseja desvincular os produtos desta nota")))
        return;
    // Only the link goes: group, unit, packing, sale price and variant of the items stay.
    emUmaUnidade([&] {
        for (d.first(); !d.eof(); d.next()) {
            desvincula(int(campo(d, "ID_PRODUTO_LOC").asInteger()));
            // Written straight to XML_DETAIL by CODIGO and not through the dataset, so the loaded
            // rows do not take the change from this statement; abreStaging follows once the unit
            // is done.
            m_dados.Conexao.execSQL(QStringLiteral("update XML_DETAIL set ID_PRODUTO_LOC = null where CODIGO = :id"),
                                    {{QStringLiteral("id"), campo(d, "CODIGO").asInteger()}});
        }
    });
    abreStaging();
}

// Opens the linked product in the editor. The permission is tested after the link, so a double
// click on an unlinked item does nothing and gives no warning.
void TFrmXml::FormDblClick()
{
    if (!vinculado())
        return;
    if (!m_dados.vLiberaProduto) {
        ui::dialogs().warning(QStringLiteral("Usuário não tem permissão para alterar os dados cadastrais do produto!"));
        return;
    }
    registry::TFrmCadProduto editor(m_dados);
    editor.abre(int(campo(m_dados.QryXmlDetail, "ID_PRODUTO_LOC").asInteger()));
    if (mostraCadastro)
        mostraCadastro(editor);
}

void TFrmXml::btnGrupoClick()
{
    if (mostraGrupos)
        mostraGrupos();
    // Groups added in that window reach the list only when the query is opened again.
    core::reabre(m_dados.qryGrupo);
}

} // namespace purchase
