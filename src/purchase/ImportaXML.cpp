// The steps of the issued-document importers: status from the protocol, customer, header by its
// key, items replaced.
#include "purchase/ImportaXML.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "documents/dfe/Conversao.h"
#include "documents/model/NFe.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Text.h"

namespace purchase {

using base::Currency;

namespace {

// Stores a shop-issued fiscal document in a header table and an items table, using the access key
// to decide between insert and update. processaArquivo drives the steps: model, issuer and
// authorisation are checked first, then the customer is found or created, the header is written,
// and the items are deleted and inserted again. Rows are built as maps from column name to value,
// which the SQL helpers turn into statements. Table names, statuses and some columns come from
// virtual methods, so the NF-e importer reuses the same sequence with its own tables.
QVariant moeda(const Currency &c) { return QVariant::fromValue(c); }

// Keeps the time part alone; an invalid date-time becomes an empty QVariant, so the column is
// stored as null instead of a made-up hour.
QVariant hora(const QDateTime &d) { return d.isValid() ? QVariant(d.time()) : QVariant(); }

// Each parameter is named after its column, so the map that builds the text is also passed as the
// bindings. {CODIGO, ITEM} on NFCE_DETALHE gives "insert into NFCE_DETALHE (CODIGO,ITEM) values
// (:CODIGO,:ITEM)". Table and column names enter the text directly and must come from the program,
// not from the file.
QString insercao(const char *tabela, const QVariantMap &c)
{
    QStringList nomes, valores;
    for (auto it = c.constBegin(); it != c.constEnd(); ++it) {
        nomes << it.key();
        valores << u':' + it.key();
    }
    return QStringLiteral("insert into %1 (%2) values (%3)").arg(QLatin1String(tabela), nomes.join(u','), valores.join(u','));
}

// CODIGO is left out of the set list but still bound in the where clause, so the map must hold it
// plus at least one other column. {CODIGO, TOTAL} gives "set TOTAL = :TOTAL where CODIGO =
// :CODIGO".
QString alteracao(const char *tabela, const QVariantMap &c)
{
    QStringList sets;
    for (auto it = c.constBegin(); it != c.constEnd(); ++it)
        if (it.key() != QLatin1String("CODIGO"))
            sets << it.key() + QStringLiteral(" = :") + it.key();
    return QStringLiteral("update %1 set %2 where CODIGO = :CODIGO").arg(QLatin1String(tabela), sets.join(u','));
}

} // namespace

TfrmImportaXML::Tabelas TfrmImportaXML::tabelas() const
{
    // Order follows the struct: header table, items table, the items' link to the header, the
    // authorised status, then the final statuses. The three names are literals, so the raw
    // pointers stay valid after the struct is copied.
    return {"NFCE_MASTER", "NFCE_DETALHE", "FKVENDA", QStringLiteral("T"), {QStringLiteral("C"), QStringLiteral("I")}};
}

QString TfrmImportaXML::bairroCliente(const QString &bairro) const { return base::upperCase(bairro); }

// The checks throw or return before the first write, so a refused file leaves the tables as they
// were. The header comes from the first note in the file, while the items are gathered from all
// its notes.
void TfrmImportaXML::processaArquivo(const QString &nome, const QByteArray &bytes)
{
    // The returned text is kept because it goes unchanged into the header's XML column.
    const QString xml = carrega(nome, bytes);
    const docfiscal::TNFe &primeira = nota();
    // A document of another model is passed over without an error: a model 55 file does nothing in
    // the NFC-e screen, whose modelo() is 65.
    if (primeira.Ide.modelo != modelo())
        return;
    confereEmitente(primeira);
    // Authorised (on time or late) only by the authority's own answer in the file.
    const int cStat = primeira.procNFe.cStat;
    // Both conditions are needed: a file with a protocol number but another status is refused, and
    // so is status 100 without a protocol.
    if (primeira.procNFe.nProt.trimmed().isEmpty() || (cStat != 100 && cStat != 150))
        throw base::Error(QStringLiteral("O arquivo não traz o protocolo de autorização da nota."));
    const QString chave = ChaveDaNota(primeira);
    const int idCliente = cliente(primeira);
    // The header goes first because its code is the link stored in the items. It also throws for a
    // cancelled or voided document, which keeps the delete below from touching that document's
    // items.
    const int codigo = gravaCabecalho(primeira, chave, xml, idCliente);
    const Tabelas t = tabelas();
    // Old items are removed whether the header was updated or inserted; for a new header there is
    // nothing to delete. Without this, importing a file twice would double its items.
    m_dados.Conexao.execSQL(QStringLiteral("delete from %1 where %2 = :C").arg(QLatin1String(t.itens), QLatin1String(t.chaveItens)),
                            {{QStringLiteral("C"), codigo}});
    // Counts across all notes of the file, not per note: notes with 3 and 2 items are numbered 1
    // to 5 under the one header.
    int posicao = 0;
    for (int n = 0; n < notas(); ++n) {
        const docfiscal::TNFe &nfe = nota(n);
        for (int i = 0; i < nfe.Det.Count(); ++i) {
            const docfiscal::TDetCollectionItem &item = nfe.Det[i];
            // A fresh map per item, so no column value carries over from the previous one.
            QVariantMap c{{QString::fromLatin1(t.chaveItens), codigo},
                          {QStringLiteral("ID_PRODUTO"), LocalizaProduto(item)},
                          {QStringLiteral("ITEM"), ++posicao}};
            // Runs before the code is assigned, so an override can add or remove columns and the
            // insert below follows whatever the map then holds.
            colunasItem(item, c);
            m_dados.InsereNumerado(QString::fromLatin1(t.itens), QStringLiteral("CODIGO"), [&](int chaveItem) {
                c.insert(QStringLiteral("CODIGO"), chaveItem);
                m_dados.Conexao.execSQL(insercao(t.itens, c), c);
            });
        }
    }
}

// Returns the customer's code by one of three paths: the company's default customer when the note
// has no document number, an existing person with that number, or a newly inserted one.
int TfrmImportaXML::cliente(const docfiscal::TNFe &nfe)
{
    const docfiscal::TDest &d = nfe.Dest;
    const DocumentoFormatado doc = FormataDocumento(d.CNPJCPF);
    if (doc.numero.isEmpty()) {
        // An unidentified consumer (or a foreign one) is the company's default customer, never
        // whoever happens to have no number.
        const int padrao = core::linha(m_dados.Conexao, QStringLiteral("select CLIENTE_PADRAO from VENDAS_PARAMETROS where EMPRESA = :E"),
                                       {{QStringLiteral("E"), m_dados.idEmpresa}})
                               .value(QStringLiteral("CLIENTE_PADRAO"))
                               .toInt();
        // A missing parameter row, a null and a zero all convert to 0, so one test covers them.
        if (padrao <= 0)
            throw base::Error(QStringLiteral("Informe o cliente padrão nos parâmetros de venda: a nota não identifica o consumidor."));
        return padrao;
    }
    // An existing person is used as it is; the name and address in the file do not overwrite the
    // registered ones. The search uses the same formatted number that a new customer gets in CNPJ,
    // so the next import finds that row.
    if (const int achado = pessoaPorDocumento(doc.numero))
        return achado;
    const docfiscal::TenderDest &e = d.EnderDest;
    const QString cep = Cep8(e.CEP);
    const QString nomeCliente = base::upperCase(RemoveAcentos(d.xNome));
    // The code given to the lambda is also the result, which the header stores as ID_CLIENTE.
    // Texts are cut to fixed lengths after upper-casing, an empty CEP is stored as null, and
    // ISENTO is "2" for a person of type FÍSICA and "0" otherwise.
    return m_dados.InsereNumerado(QStringLiteral("PESSOA"), QStringLiteral("CODIGO"), [&](int codigo) {
        m_dados.Conexao.execSQL(
            QStringLiteral("insert into PESSOA (EMPRESA, CODIGO, RAZAO, FANTASIA, ENDERECO, BAIRRO, NUMERO, MUNICIPIO, UF, CODMUN, CEP, "
                           "FONE1, CNPJ, TIPO, IE, REGIME_TRIBUTARIO, ISENTO, ATIVO, CLI, FATURA, CHEQUE, CCF, SPC, ADM, TRAN, FORN, "
                           "FAB, FUN, LIMITE, DT_CADASTRO) values (:EMP, :COD, :RAZAO, :FANT, :END, :BAIRRO, :NUM, :MUN, :UF, "
                           ":CODMUN, :CEP, :FONE, :CNPJ, :TIPO, :IE, 'SIMPLES', :ISENTO, 'S', 'S', 'N', 'N', 'N', 'N', 'N', 'N', "
                           "'N', 'N', 'N', 0, :HOJE)"),
            {{QStringLiteral("EMP"), m_dados.idEmpresa},
             {QStringLiteral("COD"), codigo},
             {QStringLiteral("RAZAO"), nomeCliente.left(100)},
             {QStringLiteral("FANT"), nomeCliente.left(50)},
             {QStringLiteral("END"), base::upperCase(RemoveAcentos(e.xLgr)).left(50)},
             {QStringLiteral("BAIRRO"), bairroCliente(e.xBairro).left(35)},
             {QStringLiteral("NUM"), e.nro.left(10)},
             {QStringLiteral("MUN"), base::upperCase(e.xMun).left(35)},
             {QStringLiteral("UF"), base::upperCase(e.UF)},
             {QStringLiteral("CODMUN"), e.cMun},
             {QStringLiteral("CEP"), cep.isEmpty() ? QVariant() : QVariant(cep)},
             {QStringLiteral("FONE"), e.fone.left(14)},
             {QStringLiteral("CNPJ"), doc.numero},
             {QStringLiteral("TIPO"), doc.tipo},
             {QStringLiteral("IE"), d.IE.trimmed().left(20)},
             {QStringLiteral("ISENTO"), doc.tipo == QStringLiteral("FÍSICA") ? QStringLiteral("2") : QStringLiteral("0")},
             {QStringLiteral("HOJE"), base::Clock::today()}});
    });
}

// The NF-e importer replaces this method without calling it, so ABERTO is written for receipts and
// not for notes.
void TfrmImportaXML::colunasCabecalho(const docfiscal::TNFe &nfe, QVariantMap &c) const
{
    const docfiscal::TICMSTot &t = nfe.Total.ICMSTot;
    c.insert(QVariantMap{{QStringLiteral("ABERTO"), QStringLiteral("N")},
              {QStringLiteral("SUBTOTAL"), moeda(t.vProd)},
              {QStringLiteral("DESCONTO"), moeda(t.vDesc)},
              {QStringLiteral("TOTAL"), moeda(t.vNF)}});
}

// Returns the header's code, old or new, for the items to link to.
int TfrmImportaXML::gravaCabecalho(const docfiscal::TNFe &nfe, const QString &chave, const QString &xml, int idCliente)
{
    const Tabelas t = tabelas();
    // If several headers share the key, the one with the lowest code is taken, so repeated imports
    // update the same row.
    const QVariantMap existente = core::linha(
        m_dados.Conexao, QStringLiteral("select first 1 CODIGO, SITUACAO from %1 where CHAVE = :K order by CODIGO").arg(QLatin1String(t.cabecalho)),
        {{QStringLiteral("K"), chave}});
    // The status is trimmed before the comparison because padding from a fixed-width column would
    // hide a match: "C " must still count as "C".
    if (!existente.isEmpty() && t.finais.contains(existente.value(QStringLiteral("SITUACAO")).toString().trimmed()))
        throw base::Error(QStringLiteral("A nota %1 está cancelada ou inutilizada e não foi alterada.").arg(chave));
    const docfiscal::TICMSTot &tot = nfe.Total.ICMSTot;
    QVariantMap c{{QStringLiteral("CHAVE"), chave},
                  {QStringLiteral("SITUACAO"), t.autorizada},
                  {QStringLiteral("FKEMPRESA"), m_dados.idEmpresa},
                  {QStringLiteral("FK_CAIXA"), 1},
                  {QStringLiteral("FK_USUARIO"), 1},
                  {QStringLiteral("FK_VENDEDOR"), 1},
                  {QStringLiteral("ID_EMITENTE"), 1},
                  {QStringLiteral("ID_CLIENTE"), idCliente},
                  {QStringLiteral("FLAG"), QStringLiteral("N")},
                  {QStringLiteral("DATA_EMISSAO"), nfe.Ide.dEmi.date()},
                  {QStringLiteral("DATA_SAIDA"), nfe.Ide.dEmi.date()},
                  {QStringLiteral("HORA_EMISSAO"), hora(nfe.Ide.hSaiEnt)},
                  {QStringLiteral("HORA_SAIDA"), hora(nfe.Ide.hSaiEnt)},
                  {QStringLiteral("NUMERO"), nfe.Ide.nNF},
                  {QStringLiteral("MODELO"), QString::number(nfe.Ide.modelo)},
                  {QStringLiteral("SERIE"), QString::number(nfe.Ide.serie)},
                  {QStringLiteral("PROTOCOLO"), nfe.procNFe.nProt.trimmed()},
                  {QStringLiteral("BASEICMS"), moeda(tot.vBC)},
                  {QStringLiteral("TOTALICMS"), moeda(tot.vICMS)},
                  {QStringLiteral("TOTALICMSPIS"), moeda(tot.vPIS)},
                  {QStringLiteral("TOTALICMSCOFINS"), moeda(tot.vCOFINS)},
                  // The file's own text: a signed document stored otherwise would no longer verify.
                  {QStringLiteral("XML"), xml}};
    // Called after the common columns are set, so a value inserted here for the same column name
    // replaces the common one.
    colunasCabecalho(nfe, c);
    if (!existente.isEmpty()) {
        // The existing code is kept, so links to this header stay valid. The update rewrites the
        // columns in the map, including status and customer, and leaves the table's other columns
        // alone.
        const int codigo = existente.value(QStringLiteral("CODIGO")).toInt();
        c.insert(QStringLiteral("CODIGO"), codigo);
        m_dados.Conexao.execSQL(alteracao(t.cabecalho, c), c);
        return codigo;
    }
    return m_dados.InsereNumerado(QString::fromLatin1(t.cabecalho), QStringLiteral("CODIGO"), [&](int codigo) {
        c.insert(QStringLiteral("CODIGO"), codigo);
        m_dados.Conexao.execSQL(insercao(t.cabecalho, c), c);
    });
}

// Holds the columns for the receipt's items. The NF-e importer calls it first and then swaps
// VALOR_ITEM and VDESCONTO for its own names, so renaming either here means changing that override
// too.
void TfrmImportaXML::colunasItem(const docfiscal::TDetCollectionItem &item, QVariantMap &c) const
{
    const docfiscal::TProd &p = item.Prod;
    const docfiscal::TImposto &imp = item.Imposto;
    // CST joins the origin and the tax code into one text: origin 0 with code 60 gives "060". The
    // unit price is converted explicitly because it does not arrive as Currency like the other
    // amounts.
    c.insert(QVariantMap{{QStringLiteral("NCM"), p.NCM},
              {QStringLiteral("CFOP"), p.CFOP},
              {QStringLiteral("UNIDADE"), p.uCom.left(3)},
              {QStringLiteral("COD_BARRA"), p.cEAN.left(14)},
              {QStringLiteral("QTD"), moeda(p.qCom)},
              {QStringLiteral("PRECO"), moeda(Currency::fromDouble(p.vUnCom))},
              {QStringLiteral("BLOQUEADO"), QStringLiteral("S")},
              {QStringLiteral("CST"), dfe::OrigemMercadoriaToStr(imp.ICMS.orig) + dfe::CSTIcmsToStr(imp.ICMS.CST)},
              {QStringLiteral("CSOSN"), dfe::CSOSNIcmsToStr(imp.ICMS.CSOSN)},
              {QStringLiteral("BASE_ICMS"), moeda(imp.ICMS.vBC)},
              {QStringLiteral("ALIQ_ICMS"), moeda(imp.ICMS.pICMS)},
              {QStringLiteral("VALOR_ICMS"), moeda(imp.ICMS.vICMS)},
              {QStringLiteral("CST_PIS"), dfe::CSTPisToStr(imp.PIS.CST)},
              {QStringLiteral("BASE_PIS_ICMS"), moeda(imp.PIS.vBC)},
              {QStringLiteral("ALIQ_PIS_ICMS"), moeda(imp.PIS.pPIS)},
              {QStringLiteral("VALOR_PIS_ICMS"), moeda(imp.PIS.vPIS)},
              {QStringLiteral("CST_COFINS"), dfe::CSTCofinsToStr(imp.COFINS.CST)},
              {QStringLiteral("BASE_COFINS_ICMS"), moeda(imp.COFINS.vBC)},
              {QStringLiteral("ALIQ_COFINS_ICMS"), moeda(imp.COFINS.pCOFINS)},
              {QStringLiteral("VALOR_COFINS_ICMS"), moeda(imp.COFINS.vCOFINS)},
              {QStringLiteral("VALOR_ITEM"), moeda(p.vProd)},
              {QStringLiteral("VDESCONTO"), moeda(p.vDesc)}});
}

} // namespace purchase
