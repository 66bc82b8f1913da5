// The supplier-note import: the checks before anything is touched, then the staging replaced in
// one unit of work (header, items, supplier and units).
#include "purchase/Xml.h"

#include "purchase/PesquisaProduto.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"
#include "documents/dfe/Conversao.h"
#include "documents/model/ConversaoNFe.h"
#include "documents/nfe/DAZuNFe.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/base/Text.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace purchase {

using base::Currency;
using core::campo;

// Ties a note in the component's list to the result of its check. The index holds only until that
// list is cleared or loaded again.
struct TFrmXml::Nota {
    int indice = 0; // in the component's list
    XmlFornecedorConferido conferido;
};

namespace {

// Binds the amount as a Currency, without a detour through a floating-point number.
QVariant moeda(const Currency &c) { return QVariant::fromValue(c); }

// The unit price of the note carries up to ten decimals; the staging keeps four.
Currency precoUnitario(double v) { return Currency::fromDouble(v); }

// The origin digit comes first, then the CSOSN when the item has one, otherwise the CST. Origin 0
// with CST 60 gives "060"; with CSOSN 102 it gives "0102", four characters, which is why callers
// cut the result to their column.
QString cstItem(const docfiscal::TImposto &imp)
{
    const QString origem = dfe::OrigemMercadoriaToStr(imp.ICMS.orig);
    if (imp.ICMS.CSOSN != dfe::csosnVazio)
        return origem + dfe::CSOSNIcmsToStr(imp.ICMS.CSOSN);
    return origem + dfe::CSTIcmsToStr(imp.ICMS.CST);
}

} // namespace

TFrmXml::TFrmXml(core::TDados &dados) : qryCFOP(dados.Conexao), m_dados(dados), m_nfe(std::make_unique<nfe::TDAZuNFe>())
{
    // The list offers only active entry codes.
    qryCFOP.setSql(QStringLiteral("select * from CFOP where ATIVO = 'S' and TIPO = 'E' order by CODIGO"));
    qryCFOP.setReadOnly(true);
    // Only loads and reads notes: the alerts as the screen was designed, the state for the
    // component's own defaults; no tax-authority service is ever called from here.
    m_nfe->Configuracoes().Geral().SetFormatoAlerta(QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%."));
    m_nfe->Configuracoes().WebServices().SetUF(QStringLiteral("SP"));
}

TFrmXml::~TFrmXml() = default;

// Opens the header of the current user and company, then its items. The header goes first because
// the items are filtered by its CODIGO.
void TFrmXml::abreStaging()
{
    db::Query &m = m_dados.qryXmlMaster;
    m.close();
    m.paramByName(QStringLiteral("id")).setAsInteger(m_dados.idEmpresa);
    m.paramByName(QStringLiteral("usu")).setAsInteger(m_dados.idUsuario);
    m.open();
    db::Query &d = m_dados.QryXmlDetail;
    d.close();
    // Without a header the user's id is used, the same number insereCabecalho gives to CODIGO, so
    // the items query still opens with a valid key.
    d.paramByName(QStringLiteral("ID")).setAsInteger(m.isEmpty() ? m_dados.idUsuario : campo(m, "CODIGO").asInteger());
    d.paramByName(QStringLiteral("emp")).setAsInteger(m_dados.idEmpresa);
    d.open();
}

// Runs trabalho in a unit of work. When it throws, the two staging datasets may be in the middle
// of an edit or hold rows the tables do not have, so they are cancelled and read again before the
// error goes on to the caller.
void TFrmXml::emUmaUnidade(const std::function<void()> &trabalho)
{
    try {
        db::unitOfWork(m_dados.Conexao, trabalho);
    } catch (...) {
        try {
            // A pending edit is cancelled before abreStaging closes the datasets.
            for (db::Query *q : {&m_dados.qryXmlMaster, &m_dados.QryXmlDetail})
                if (core::editando(*q))
                    q->cancel();
            abreStaging();
        } catch (...) {
            // The first error is the one the user must read; the staging is read again at the
            // next action.
        }
        // This passes on the error of trabalho itself, even when the recovery above failed with
        // another one.
        throw;
    }
}

void TFrmXml::FormShow()
{
    // The group left by an earlier use of the shared data module is forgotten.
    m_dados.vCodGrupo = 0;
    m_dados.qryUnidade.setSql(QStringLiteral("select * from unidade /*where*/ order by descricao"));
    m_dados.qryGrupo.setSql(QStringLiteral("select * from grupo /*where*/ order by descricao"));
    for (db::Query *q : {&m_dados.qryUnidade, &m_dados.qryGrupo, &qryCFOP})
        core::reabre(*q);
    abreStaging();
}

// Two ways in: with JaLeuXml the notes are already in m_nfe and neither the question nor the file
// dialog appears; otherwise one file is chosen and loaded. Both collect checked notes first, and
// only importa touches the staging.
void TFrmXml::cxImportarClick()
{
    // The question comes before anything is deleted: answering No keeps the staged note.
    if (!JaLeuXml && !ui::dialogs().question(QStringLiteral("Deseja Importar Novo XML?")))
        return;
    aguarde = true;
    // The destructor clears aguarde on every way out, early returns and exceptions included.
    struct Fim {
        bool &a;
        ~Fim() { a = false; }
    } fim{aguarde};
    // A notice from an earlier import must not be shown for this one, and the loop below fills it
    // only while it is empty.
    avisoImportacao.clear();

    QList<Nota> notas;
    if (!JaLeuXml) {
        const QString arquivo = ui::dialogs().openFile(QStringLiteral("Importar XML"), QStringLiteral("Xml|*.Xml|Todos|*"));
        if (arquivo.trimmed().isEmpty()) {
            ui::dialogs().warning(QStringLiteral("Arquivo inválido!"));
            return;
        }
        // The component parses the text returned by the check instead of reading the file again,
        // so the parsed note and the XML stored in the header come from the same text.
        const XmlFornecedorConferido c = confereArquivoXmlFornecedor(arquivo);
        m_nfe->NotasFiscais().Clear();
        if (!m_nfe->NotasFiscais().LoadFromString(c.texto))
            throw base::Error(QStringLiteral("Arquivo %1 recusado: nenhuma NF-e foi lida.").arg(QFileInfo(arquivo).fileName()));
        // The list was cleared just before, so the loaded note is at index 0.
        notas.push_back({0, c});
    } else {
        for (int i = 0; i < m_nfe->NotasFiscais().Count(); ++i) {
            nfe::NotaFiscal &n = m_nfe->NotasFiscais().Items(i);
            // A note that did not come from a file has no file name and is identified by its
            // NumID.
            const QString nome = n.NomeArq().isEmpty() ? n.NumID() : QFileInfo(n.NomeArq()).fileName();
            // All the notes are checked in this loop before importa deletes anything.
            notas.push_back({i, confereXmlFornecedor(n.XMLOriginal().toUtf8(), nome)});
        }
    }
    // Reached when JaLeuXml is set but the component holds no note; importa relies on
    // notas.first() and needs at least one.
    if (notas.isEmpty())
        throw base::Error(QStringLiteral("Nenhuma NF-e carregada para importar."));
    importa(notas);
    // The first notice found is kept and shown once, after the staging has been replaced.
    for (const Nota &n : notas)
        if (avisoImportacao.isEmpty())
            avisoImportacao = avisoSemEsquema(n.conferido);
    if (!avisoImportacao.isEmpty())
        ui::dialogs().information(avisoImportacao);
}

// Replaces the user's staged note. Each user has one header, whose CODIGO is the user's id, so
// deleting by that id clears exactly the previous import. Deleting and inserting share one unit,
// so that a failure halfway does not cost the user the note staged before.
void TFrmXml::importa(const QList<Nota> &notas)
{
    db::Connection &conexao = m_dados.Conexao;
    const QVariantMap usuario{{QStringLiteral("id"), m_dados.idUsuario}};
    emUmaUnidade([&] {
        // The items go before the header they point to.
        conexao.execSQL(QStringLiteral("delete from xml_detail where FK_XML_MASTER = :id"), usuario);
        conexao.execSQL(QStringLiteral("delete from xml_master where codigo = :id"), usuario);
        // Every note's items go under the one header made from the first note.
        docfiscal::TNFe &primeira = m_nfe->NotasFiscais().Items(notas.first().indice).NFe();
        QString uf;
        // fornecedor also fills uf, which insereCabecalho needs to choose the header's CFOP, so it
        // must run first.
        const int forn = fornecedor(primeira, uf);
        insereCabecalho(primeira, notas.first().conferido.texto, forn, uf);
        // insereItens appends through QryXmlDetail, so the datasets are opened on the new header
        // before the first item.
        abreStaging();
        for (const Nota &n : notas)
            insereItens(m_nfe->NotasFiscais().Items(n.indice).NFe(), forn);
        // insereCabecalho writes these three bases as 0; they can be summed only now that the
        // items exist. The coalesce keeps them at 0 when there are no rows.
        conexao.execSQL(QStringLiteral("update XML_MASTER m set "
                                       "BASE_PIS = (select coalesce(sum(d.BASE_PIS), 0) from XML_DETAIL d where d.FK_XML_MASTER = m.CODIGO), "
                                       "BASE_COFINS = (select coalesce(sum(d.BASE_COFINS), 0) from XML_DETAIL d where d.FK_XML_MASTER = m.CODIGO), "
                                       "BASE_IPI = (select coalesce(sum(d.BASE_IPI), 0) from XML_DETAIL d where d.FK_XML_MASTER = m.CODIGO) "
                                       "where m.CODIGO = :id"),
                        usuario);
    });
    // The update above went straight to the table, so the open header would still show zero bases.
    abreStaging();
    // Units registered during the import were also inserted by direct SQL and appear in the list
    // only after this.
    core::reabre(m_dados.qryUnidade);
}

// Returns the PESSOA code of the note's issuer, inserting the person when none is found, and puts
// the state in uf: the registered one for a known person, the note's for a new one.
int TFrmXml::fornecedor(const docfiscal::TNFe &nfe, QString &uf)
{
    const docfiscal::TEmit &e = nfe.Emit;
    const QString documento = e.CNPJCPF.trimmed();
    // The search and the insert both use this formatted number, so a supplier created by one
    // import is found by the next.
    const QString formatado = core::TDados::FormataCPFCNPJ(documento);
    // 11 digits are a CPF and 14 a CNPJ; any other length leaves the type blank.
    const QString tipo = documento.size() == 11   ? QStringLiteral("FÍSICA")
                         : documento.size() == 14 ? QStringLiteral("JURÍDICA")
                                                  : QString();
    // A foreign issuer has no CNPJ: matched by its name, never by an empty number that any
    // person without one would answer to.
    const QVariantMap achado = formatado.isEmpty()
        ? core::linha(m_dados.Conexao,
                      QStringLiteral("select first 1 CODIGO, UF from PESSOA where RAZAO = :R and coalesce(CNPJ, '') = '' order by CODIGO"),
                      {{QStringLiteral("R"), e.xNome.left(100)}})
        : core::linha(m_dados.Conexao, QStringLiteral("select first 1 CODIGO, UF from PESSOA where CNPJ = :C order by CODIGO"),
                      {{QStringLiteral("C"), formatado}});
    if (!achado.isEmpty()) {
        // The person's own state, whether or not it is flagged as a supplier.
        uf = achado.value(QStringLiteral("UF")).toString();
        return achado.value(QStringLiteral("CODIGO")).toInt();
    }
    const QString ie = e.IE.trimmed();
    // No state registration gives "2", the word ISENTO in any case gives "1", and a number gives
    // "0".
    const QString isento = ie.isEmpty() ? QStringLiteral("2") : ie.toUpper() == QLatin1String("ISENTO") ? QStringLiteral("1") : QStringLiteral("0");
    const docfiscal::TenderEmit &end = e.EnderEmit;
    // The note's CEP is held as a number and loses its leading zeros: 1234567 becomes "01234567".
    // A zero means none and is stored as null.
    const QString cep = end.CEP > 0 ? QStringLiteral("%1").arg(end.CEP, 8, 10, QLatin1Char('0')) : QString();
    uf = end.UF;
    // The lambda must insert the row under the number it receives, which is the new person's
    // CODIGO.
    return m_dados.InsereNumerado(QStringLiteral("PESSOA"), QStringLiteral("CODIGO"), [&](int chave) {
        // Texts are cut to the lengths given here. RAZAO is cut to 100 as in the search above, and
        // a missing document is stored as null, so a foreign issuer is matched by name at its next
        // note.
        m_dados.Conexao.execSQL(
            QStringLiteral("insert into PESSOA (EMPRESA, CODIGO, RAZAO, FANTASIA, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, CODMUN, UF, "
                           "CEP, FONE1, CNPJ, TIPO, IE, ATIVO, LIMITE, FORN, FATURA, CHEQUE, CCF, SPC, ISENTO, ADM, TRAN, CLI, "
                           "FAB, FUN, DT_CADASTRO) values (:EMP, :COD, :RAZAO, :FANT, :END, :NUM, :BAIRRO, :MUN, :CODMUN, :UF, "
                           ":CEP, :FONE, :CNPJ, :TIPO, :IE, 'S', 0, 'S', 'N', 'N', 'N', 'N', :ISENTO, 'N', 'N', 'N', 'N', 'N', :HOJE)"),
            {{QStringLiteral("EMP"), m_dados.idEmpresa},
             {QStringLiteral("COD"), chave},
             {QStringLiteral("RAZAO"), e.xNome.left(100)},
             {QStringLiteral("FANT"), e.xFant.isEmpty() ? QVariant() : QVariant(e.xFant.left(100))},
             {QStringLiteral("END"), end.xLgr.left(50)},
             {QStringLiteral("NUM"), end.nro.left(10)},
             {QStringLiteral("BAIRRO"), end.xBairro.left(35)},
             {QStringLiteral("MUN"), end.xMun.left(35)},
             {QStringLiteral("CODMUN"), end.cMun},
             {QStringLiteral("UF"), end.UF},
             {QStringLiteral("CEP"), cep.isEmpty() ? QVariant() : QVariant(cep)},
             {QStringLiteral("FONE"), end.fone.left(14)},
             {QStringLiteral("CNPJ"), formatado.isEmpty() ? QVariant() : QVariant(formatado)},
             {QStringLiteral("TIPO"), tipo},
             {QStringLiteral("IE"), ie.left(20)},
             {QStringLiteral("ISENTO"), isento},
             {QStringLiteral("HOJE"), base::Clock::today()}});
    });
}

// Writes the header straight to the table, with the user's id as both CODIGO and FK_USUARIO.
// Amounts come from the note's ICMS totals, and the whole XML is kept beside them.
void TFrmXml::insereCabecalho(const docfiscal::TNFe &nfe, const QString &xml, int idFornecedor, const QString &ufFornecedor)
{
    const QString ufEmpresa = core::linha(m_dados.Conexao, QStringLiteral("select UF from EMPRESA where CODIGO = :E"),
                                          {{QStringLiteral("E"), m_dados.idEmpresa}})
                                  .value(QStringLiteral("UF"))
                                  .toString();
    const docfiscal::TICMSTot &t = nfe.Total.ICMSTot;
    // The note's own key, from infNFe's Id: a note without its protocol still has one.
    const QString chave = nfe.infNFe.ID.startsWith(QLatin1String("NFe")) ? nfe.infNFe.ID.mid(3) : nfe.infNFe.ID;
    // The header's CFOP is only a proposal: 1102 when supplier and company are in the same state,
    // 2102 otherwise, which includes a company without a state. The three zeros at the end are
    // replaced by importa once the items are in.
    m_dados.Conexao.execSQL(
        QStringLiteral("insert into XML_MASTER (CODIGO, FK_USUARIO, EMPRESA, ID_FORNECEDOR, DATA_ENTRADA, DATA_EMISSAO_NF, "
                       "NOTA_FISCAL, MODELO, SERIE, CHAVE, CFOP, XML, SUB_TOTAL, FRETE, SEGURO, OUTRAS_DESPESAS, DESCONTO, TOTAL, "
                       "BASE_ICMS, TOTAL_ICMS, BASE_ST, TOTAL_ST, TOTAL_IPI, TOTAL_PIS, TOTAL_COFINS, BASE_PIS, BASE_COFINS, BASE_IPI) "
                       "values (:U, :U, :EMP, :FORN, :HOJE, :EMISSAO, :NUM, :MOD, :SERIE, :CHAVE, :CFOP, :XML, :PROD, :FRETE, :SEG, "
                       ":OUTRO, :DESC, :TOTAL, :BC, :ICMS, :BCST, :ST, :IPI, :PIS, :COFINS, 0, 0, 0)"),
        {{QStringLiteral("U"), m_dados.idUsuario},
         {QStringLiteral("EMP"), m_dados.idEmpresa},
         {QStringLiteral("FORN"), idFornecedor},
         {QStringLiteral("HOJE"), base::Clock::today()},
         {QStringLiteral("EMISSAO"), nfe.Ide.dEmi.date()},
         {QStringLiteral("NUM"), QString::number(nfe.Ide.nNF)},
         {QStringLiteral("MOD"), QString::number(nfe.Ide.modelo)},
         {QStringLiteral("SERIE"), QString::number(nfe.Ide.serie)},
         {QStringLiteral("CHAVE"), chave},
         {QStringLiteral("CFOP"), !ufEmpresa.isEmpty() && ufFornecedor == ufEmpresa ? QStringLiteral("1102") : QStringLiteral("2102")},
         {QStringLiteral("XML"), xml},
         {QStringLiteral("PROD"), moeda(t.vProd)},
         {QStringLiteral("FRETE"), moeda(t.vFrete)},
         {QStringLiteral("SEG"), moeda(t.vSeg)},
         {QStringLiteral("OUTRO"), moeda(t.vOutro)},
         {QStringLiteral("DESC"), moeda(t.vDesc)},
         {QStringLiteral("TOTAL"), moeda(t.vNF)},
         {QStringLiteral("BC"), moeda(t.vBC)},
         {QStringLiteral("ICMS"), moeda(t.vICMS)},
         {QStringLiteral("BCST"), moeda(t.vBCST)},
         {QStringLiteral("ST"), moeda(t.vST)},
         {QStringLiteral("IPI"), moeda(t.vIPI)},
         {QStringLiteral("PIS"), moeda(t.vPIS)},
         {QStringLiteral("COFINS"), moeda(t.vCOFINS)}});
}

// Appends one staging row per item of the note. It runs inside importa's unit and expects
// QryXmlDetail to be open already. The order of the assignments matters, because the dataset
// recalculates some fields when others are set.
void TFrmXml::insereItens(const docfiscal::TNFe &nfe, int idFornecedor)
{
    db::Query &d = m_dados.QryXmlDetail;
    const bool simples = nfe.Emit.CRT == docfiscal::crtSimplesNacional;
    // The supplier's saved links, read once for the whole note.
    struct Link {
        // The price, group and quantity stay variants so that a null in the database reaches the
        // item as null instead of zero.
        qint64 produto = 0;
        QVariant prVenda, grupo, qtdS;
        QString unidade;
    };
    QHash<QString, Link> links;
    db::Query q(m_dados.Conexao);
    // The left join keeps a link whose product no longer exists; its sale price is then null.
    q.setSql(QStringLiteral("select x.ID_PRODUTO_FORN, x.ID_PRODUTO_LOCAL, x.UN_S, x.QTD_S, x.FK_GRUPO, p.PR_VENDA from XMLPRODUTO x "
                            "left join PRODUTO p on p.CODIGO = x.ID_PRODUTO_LOCAL where x.ID_FORNECEDOR = :F and x.FKEMPRESA = :E"));
    q.paramByName(QStringLiteral("F")).setAsInteger(idFornecedor);
    q.paramByName(QStringLiteral("E")).setAsInteger(m_dados.idEmpresa);
    q.open();
    // The values are given in the order of Link's fields, not of the select: product, price (5),
    // group (4), quantity (3) and unit (2). If a code appears twice, the later row replaces the
    // earlier one.
    for (; !q.eof(); q.next())
        links.insert(q.field(0).asString(), {qint64(q.field(1).asFloat()), q.field(5).value(), q.field(4).value(), q.field(3).value(),
                                             q.field(2).asString()});
    q.close();
    // Units already handled in this note, so each is looked up in the database only once.
    QSet<QString> unidades;
    for (int i = 0; i < nfe.Det.Count(); ++i) {
        const docfiscal::TDetCollectionItem &item = *nfe.Det.Items(i);
        const docfiscal::TProd &p = item.Prod;
        const docfiscal::TImposto &imp = item.Imposto;
        // Three characters are kept: "Caixa" becomes "CAI". The full word is used below as the
        // description of the unit.
        const QString unidade = base::upperCase(p.uCom.trimmed()).left(3);
        d.append();
        const auto texto = [&d](const char *c, const QString &v) { campo(d, c).setAsString(v); };
        const auto valor = [&d](const char *c, const Currency &v) { campo(d, c).setAsCurrency(v); };
        campo(d, "FK_XML_MASTER").setAsInteger(m_dados.idUsuario);
        campo(d, "FKEMPRESA").setAsInteger(m_dados.idEmpresa);
        // The trim and the cut to 30 must match the lookup in links further down.
        texto("ID_PRODUTO_FOR", p.cProd.trimmed().left(30));
        texto("DESCRICAO_FORNECEDOR", base::upperCase(p.xProd).left(100));
        texto("DESCRICAO_LOCAL", base::upperCase(p.xProd).left(100));
        texto("UND_E", unidade);
        texto("UND_S", unidade);
        texto("REFERENCIA", base::upperCase(p.cProd.trimmed()).left(20));
        valor("VL_ITEM", p.vProd);
        valor("QUANT_E", p.qCom);
        campo(d, "FK_GRUPO").setAsInteger(0);
        // QUANT_S and EMBALAGEM give QTD_TOTAL, which gives PRECO_S (the dataset's rules); the
        // supplier's own unit price is written after, as the note states it.
        valor("QUANT_S", Currency::fromUnits(1));
        valor("EMBALAGEM", p.qCom);
        valor("PRECO_E", precoUnitario(p.vUnCom));
        valor("PRECO_S", precoUnitario(p.vUnCom));
        texto("CEST", p.CEST.left(8));
        texto("NCM", p.NCM.left(10));
        texto("CFOP_E", p.CFOP.left(4));
        const QString cfop = CfopEntrada(p.CFOP);
        // An unmapped CFOP leaves the field blank, which is what Button1Click looks for when it
        // fills items from the header.
        if (!cfop.isEmpty())
            texto("CFOP", cfop);
        texto("CODBARRA", p.cEAN.left(20));
        valor("FRETE", p.vFrete);
        valor("SEGURO", p.vSeg);
        valor("DESPESAS", p.vOutro);
        valor("DESCONTO", p.vDesc);
        // CST_E keeps the supplier's code with its origin, up to four characters, whatever is
        // decided for CST_ICMS below.
        const QString cst = cstItem(imp);
        texto("CST_E", cst.left(4));
        // CST 00 with no ICMS amount and no CSOSN is treated as an item without ICMS.
        const bool semIcms = imp.ICMS.CSOSN == dfe::csosnVazio && imp.ICMS.CST == dfe::cst00 && imp.ICMS.vICMS == Currency();
        // Such items, and all those of a Simples Nacional supplier, are staged as "041"; the
        // others keep the first three characters, such as "060".
        texto("CST_ICMS", simples || semIcms ? QStringLiteral("041") : cst.left(3));
        valor("BASE_ICMS", imp.ICMS.vBC);
        valor("ALIQ_ICMS", imp.ICMS.pICMS);
        valor("VL_ICMS", imp.ICMS.vICMS);
        valor("REDBC", imp.ICMS.pRedBC);
        valor("BASE_ST", imp.ICMS.vBCST);
        valor("ALIQ_ST", imp.ICMS.pICMSST);
        valor("VL_ST", imp.ICMS.vICMSST);
        texto("CST_IPI", docfiscal::CSTIpiToStr(imp.IPI.CST));
        valor("BASE_IPI", imp.IPI.vBC);
        valor("ALIQ_IPI", imp.IPI.pIPI);
        valor("VL_IPI", imp.IPI.vIPI);
        texto("CST_PIS", dfe::CSTPisToStr(imp.PIS.CST));
        valor("BASE_PIS", imp.PIS.vBC);
        valor("ALIQ_PIS", imp.PIS.pPIS);
        valor("VL_PIS", imp.PIS.vPIS);
        texto("CST_COFINS", dfe::CSTCofinsToStr(imp.COFINS.CST));
        valor("BASE_COFINS", imp.COFINS.vBC);
        valor("ALIQ_COFINS", imp.COFINS.pCOFINS);
        valor("VL_COFINS", imp.COFINS.vCOFINS);

        // A link saved for this supplier's code links the item again, with its unit, packing
        // and group.
        const auto link = links.constFind(p.cProd.trimmed().left(30));
        // This comes after the defaults because it overrides them. QUANT_S goes through the same
        // dataset rules as above, so the total quantity and the local price follow the saved
        // packing; an unlinked item keeps the price stated in the note.
        if (link != links.cend()) {
            campo(d, "ID_PRODUTO_LOC").setAsInteger(link->produto);
            campo(d, "PR_VENDA").setValue(link->prVenda);
            texto("UND_S", link->unidade);
            campo(d, "FK_GRUPO").setValue(link->grupo);
            campo(d, "QUANT_S").setValue(link->qtdS);
        }
        // Read after the link was applied, since the link may have changed the unit, and before
        // the post ends the edit of this row.
        const QString und = campo(d, "UND_S").asString();
        d.post();
        if (!und.isEmpty() && !unidades.contains(und)) {
            registraUnidade(und, base::upperCase(p.uCom.trimmed()));
            unidades.insert(und);
        }
    }
}

void TFrmXml::registraUnidade(const QString &codigo, const QString &descricao)
{
    // The unit under the very code the item holds: a shortened one would merge different units
    // (CX, CXA) and leave the item's unit unregistered.
    if (core::existe(m_dados.Conexao, QStringLiteral("select 1 from UNIDADE where CODIGO = :C"), {{QStringLiteral("C"), codigo}}))
        return;
    // A blank description falls back to the code, so the unit is not listed without a name.
    m_dados.Conexao.execSQL(QStringLiteral("insert into UNIDADE (CODIGO, DESCRICAO, FK_USUARIO) values (:C, :D, :U)"),
                            {{QStringLiteral("C"), codigo},
                             {QStringLiteral("D"), descricao.isEmpty() ? codigo : descricao.left(30)},
                             {QStringLiteral("U"), m_dados.idUsuario}});
}

// Copies the header's CFOP to the items that have none; items already filled, by the map or by
// hand, are left alone.
void TFrmXml::Button1Click()
{
    db::Query &m = m_dados.qryXmlMaster;
    if (m.isEmpty())
        return;
    const QString cfop = campo(m, "CFOP").asString();
    db::Query &d = m_dados.QryXmlDetail;
    // All the items change in one unit, so an error on a later row does not leave the note half
    // filled.
    emUmaUnidade([&] {
        for (d.first(); !d.eof(); d.next()) {
            // A CFOP made only of spaces counts as blank.
            if (!campo(d, "CFOP").asString().trimmed().isEmpty())
                continue;
            d.edit();
            campo(d, "CFOP").setAsString(cfop);
            d.post();
        }
    });
    // The loop ends past the last row; this puts the user back on a real one.
    d.first();
}

// Changes the CFOP of the header only; the items take it when Button1Click runs. An equal value or
// a missing header returns before any edit is started.
void TFrmXml::alteraCfop(const QString &cfop)
{
    db::Query &m = m_dados.qryXmlMaster;
    if (m.isEmpty() || campo(m, "CFOP").asString() == cfop)
        return;
    emUmaUnidade([&] {
        m.edit();
        campo(m, "CFOP").setAsString(cfop.trimmed().left(4));
        m.post();
    });
}

// The one-line summary of the staged note, empty while the header is closed or has no row.
QString TFrmXml::resumoNota() const
{
    db::Query &m = m_dados.qryXmlMaster;
    if (!m.active() || m.isEmpty())
        return {};
    // The supplier is read from PESSOA at each call, so a correction to the register shows here.
    // If the person is not found, the three values come out blank.
    const QVariantMap f = core::linha(m_dados.Conexao, QStringLiteral("select RAZAO, CNPJ, UF from PESSOA where CODIGO = :C"),
                                      {{QStringLiteral("C"), campo(m, "ID_FORNECEDOR").asInteger()}});
    // All the texts go in one call to arg, which fills the places in a single pass; a % in a
    // supplier's name is therefore not taken for a place marker.
    return QStringLiteral("Nota %1  Série %2  Emissão %3  |  %4  %5  %6  |  Total R$ %7")
        .arg(campo(m, "NOTA_FISCAL").asString(), campo(m, "SERIE").asString(),
             campo(m, "DATA_EMISSAO_NF").asDate().toString(QStringLiteral("dd/MM/yyyy")), f.value(QStringLiteral("RAZAO")).toString(),
             f.value(QStringLiteral("CNPJ")).toString(), f.value(QStringLiteral("UF")).toString(),
             base::formatFloat(QStringLiteral("#,##0.00"), campo(m, "TOTAL").asCurrency()));
}

} // namespace purchase
