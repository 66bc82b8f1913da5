// The purchase steps of the batch import: checks, supplier, duplicate test, header and items.
#include "purchase/ImportaCompra.h"

#include "purchase/ArquivoXmlFornecedor.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "documents/dfe/Conversao.h"
#include "documents/model/ConversaoNFe.h"
#include "documents/model/NFe.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Text.h"

namespace purchase {

using base::Currency;

namespace {

// Keeps the value a Currency inside the QVariant, without a detour through a floating-point
// number.
QVariant moeda(const Currency &c) { return QVariant::fromValue(c); }

// The UF of the current company, without padding blanks. Without a company row the result is an
// empty string, not an error.
QString empresaUF(core::TDados &d)
{
    return core::linha(d.Conexao, QStringLiteral("select UF from EMPRESA where CODIGO = :E"), {{QStringLiteral("E"), d.idEmpresa}})
        .value(QStringLiteral("UF"))
        .toString()
        .trimmed();
}

} // namespace

// Runs inside the unit of work Processar opens for the file. A plain return skips the file without
// an entry in Erros; an exception undoes its writes and lists it. The order matters: the
// supplier's code goes into the header, the header's ID into each item, and the bases can be
// summed only once the items are stored.
void TfrmImportaCompra::processaArquivo(const QString &nome, const QByteArray &bytes)
{
    // Every supplier file passes the import screen's checks (signature, schema, issuer) first.
    const XmlFornecedorConferido conferido = confereXmlFornecedor(bytes, nome);
    // Fills the list that nota() and notas() read, so it must come before them. The reference
    // taken next points into that list: loading another file while it is in use would leave it
    // dangling.
    carrega(nome, bytes);
    docfiscal::TNFe &primeira = nota();
    // A document of another model in the folder is passed over, not reported as an error.
    if (primeira.Ide.modelo != modelo())
        return;
    // Raises when the note has no usable key or its protocol disagrees, which is still before the
    // first write.
    const QString chave = ChaveDaNota(primeira);
    // Skipped only on the same key: a note without its protocol still has its own.
    if (core::linha(m_dados.Conexao, QStringLiteral("select first 1 ID from COMPRA where CHAVE = :K"), {{QStringLiteral("K"), chave}})
            .size() > 0)
        return;
    QString ufFornecedor;
    // Also fills ufFornecedor, which the CFOP choice below depends on.
    const int idFornecedor = fornecedor(primeira, ufFornecedor);
    // The ID returned ties the items of every note in the file to this one purchase.
    const int idCompra = insereCabecalho(primeira, chave, conferido.texto, idFornecedor);
    const QString ufEmpresa = empresaUF(m_dados);
    // One CFOP for the whole purchase, chosen by state: supplier and company both in SP give 1102,
    // a supplier in PR and a company in SP give 2102. Only the supplier's side is trimmed here, as
    // empresaUF has already trimmed the other.
    const QString cfop = ufFornecedor.trimmed() != ufEmpresa ? QStringLiteral("2102") : QStringLiteral("1102");
    for (int n = 0; n < notas(); ++n) {
        const docfiscal::TNFe &nfe = nota(n);
        for (int i = 0; i < nfe.Det.Count(); ++i)
            insereItem(nfe, nfe.Det[i], idCompra, cfop);
    }
    // The header's bases are its items' (the note's total group carries none).
    m_dados.Conexao.execSQL(
        QStringLiteral("update COMPRA c set "
                       "BASE_IPI = (select coalesce(sum(i.BASE_IPI), 0) from COMPRA_ITENS i where i.FK_COMPRA = c.ID), "
                       "BASE_PIS = (select coalesce(sum(i.BASE_PIS), 0) from COMPRA_ITENS i where i.FK_COMPRA = c.ID), "
                       "BASE_COF = (select coalesce(sum(i.BASE_COF), 0) from COMPRA_ITENS i where i.FK_COMPRA = c.ID) "
                       "where c.ID = :ID"),
        {{QStringLiteral("ID"), idCompra}});
}

// Finds the issuer among the people or registers it, and returns its code. The UF handed back is
// the registered one for a person found and the note's own for a new one.
int TfrmImportaCompra::fornecedor(const docfiscal::TNFe &nfe, QString &uf)
{
    const docfiscal::TEmit &e = nfe.Emit;
    // The number is formatted as PESSOA.CNPJ holds it, or the search would miss: 14 digits become
    // 00.000.000/0000-00. Anything that is not 11 or 14 characters long comes back empty and takes
    // the search by name. That search builds the name exactly as the insert below stores it,
    // accents removed, upper case and cut to 100, so the next note of the same issuer finds the
    // person created by this one.
    const DocumentoFormatado doc = FormataDocumento(e.CNPJCPF);
    // A foreign issuer has no number: matched by its name among the people without one, never
    // by an empty number that anyone without one would answer to.
    const QVariantMap achado = doc.numero.isEmpty()
        ? core::linha(m_dados.Conexao,
                      QStringLiteral("select first 1 CODIGO, UF from PESSOA where RAZAO = :R and coalesce(CNPJ, '') = '' order by CODIGO"),
                      {{QStringLiteral("R"), base::upperCase(RemoveAcentos(e.xNome)).left(100)}})
        : core::linha(m_dados.Conexao, QStringLiteral("select first 1 CODIGO, UF from PESSOA where CNPJ = :C order by CODIGO"),
                      {{QStringLiteral("C"), doc.numero}});
    // A person already registered is used as it stands; nothing from the note overwrites its data.
    if (!achado.isEmpty()) {
        uf = achado.value(QStringLiteral("UF")).toString();
        return achado.value(QStringLiteral("CODIGO")).toInt();
    }
    // Trimmed first, so that an IE made of blanks counts as none.
    const QString ie = e.IE.trimmed();
    // As the import screen registers a supplier: a taxpayer with an IE, "ISENTO" exempt, none "2".
    const QString isento = ie.isEmpty() ? QStringLiteral("2") : ie.toUpper() == QLatin1String("ISENTO") ? QStringLiteral("1") : QStringLiteral("0");
    const docfiscal::TenderEmit &end = e.EnderEmit;
    // A CEP of 1310100 becomes "01310100"; zero or less becomes empty and is stored as null.
    const QString cep = Cep8(end.CEP);
    // The caller needs the UF for a new supplier too, and there is no earlier row to read it from.
    uf = end.UF;
    // The number passed to the lambda is the key to insert under, and the result is what the
    // purchase header stores as its supplier.
    return m_dados.InsereNumerado(QStringLiteral("PESSOA"), QStringLiteral("CODIGO"), [&](int codigo) {
        // Long texts are cut here before they are sent. A missing CNPJ goes in as null, which the
        // search by name accepts along with an empty one.
        m_dados.Conexao.execSQL(
            QStringLiteral("insert into PESSOA (EMPRESA, CODIGO, RAZAO, FANTASIA, ENDERECO, BAIRRO, NUMERO, MUNICIPIO, UF, CODMUN, "
                           "CEP, FONE1, CNPJ, TIPO, IE, ATIVO, FORN, FATURA, CHEQUE, CCF, SPC, ADM, TRAN, CLI, FAB, FUN, ISENTO, "
                           "LIMITE, DT_CADASTRO) values (:EMP, :COD, :RAZAO, :FANT, :END, :BAIRRO, :NUM, :MUN, :UF, :CODMUN, "
                           ":CEP, :FONE, :CNPJ, :TIPO, :IE, 'S', 'S', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', :ISENTO, 0, :HOJE)"),
            {{QStringLiteral("EMP"), m_dados.idEmpresa},
             {QStringLiteral("COD"), codigo},
             {QStringLiteral("RAZAO"), base::upperCase(RemoveAcentos(e.xNome)).left(100)},
             {QStringLiteral("FANT"), base::upperCase(RemoveAcentos(e.xFant)).left(50)},
             {QStringLiteral("END"), base::upperCase(RemoveAcentos(end.xLgr)).left(50)},
             {QStringLiteral("BAIRRO"), base::upperCase(RemoveAcentos(end.xBairro)).left(35)},
             {QStringLiteral("NUM"), end.nro.left(10)},
             {QStringLiteral("MUN"), base::upperCase(end.xMun).left(35)},
             {QStringLiteral("UF"), base::upperCase(end.UF)},
             {QStringLiteral("CODMUN"), end.cMun},
             {QStringLiteral("CEP"), cep.isEmpty() ? QVariant() : QVariant(cep)},
             {QStringLiteral("FONE"), end.fone.left(14)},
             {QStringLiteral("CNPJ"), doc.numero.isEmpty() ? QVariant() : QVariant(doc.numero)},
             {QStringLiteral("TIPO"), doc.tipo},
             {QStringLiteral("IE"), ie.left(20)},
             {QStringLiteral("ISENTO"), isento},
             {QStringLiteral("HOJE"), base::Clock::today()}});
    });
}

// Stores the purchase from the note's total group and keeps the file's text in XML. CHAVE must be
// the key processaArquivo searched for, since that column is what makes a second run skip the
// note.
int TfrmImportaCompra::insereCabecalho(const docfiscal::TNFe &nfe, const QString &chave, const QString &xml, int idFornecedor)
{
    const docfiscal::TICMSTot &t = nfe.Total.ICMSTot;
    return m_dados.InsereNumerado(QStringLiteral("COMPRA"), QStringLiteral("ID"), [&](int id) {
        // The note's issue date serves as both entry and issue date. BASE_IPI, BASE_PIS and
        // BASE_COF start at 0 and get their values from the update at the end of processaArquivo,
        // so a caller that omits it leaves them at 0.
        m_dados.Conexao.execSQL(
            QStringLiteral("insert into COMPRA (ID, EMPRESA, FORNECEDOR, STATUS, DTENTRADA, DTEMISSAO, NR_NOTA, SERIE, MODELO, CHAVE, "
                           "SUBTOTAL, FRETE, SEGURO, DESPESAS, DESCONTO, TOTAL, BASE_ICM, TOTAL_ICM, BASE_ST, TOTAL_ST, TOTAL_IPI, "
                           "TOTAL_PIS, TOTAL_COF, BASE_IPI, BASE_PIS, BASE_COF, XML, GERA_CP, GERA_ES, AJUSTA_PC, AJUSTA_PV, "
                           "EHFISCAL, LEUXML) values (:ID, :EMP, :FORN, 'F', :DATA, :DATA, :NUM, :SERIE, :MOD, :CHAVE, :PROD, "
                           ":FRETE, :SEG, :OUTRO, :DESC, :TOTAL, :BC, :ICMS, :BCST, :ST, :IPI, :PIS, :COF, 0, 0, 0, :XML, "
                           "'N', 'N', 'N', 'N', 'S', 'S')"),
            {{QStringLiteral("ID"), id},
             {QStringLiteral("EMP"), m_dados.idEmpresa},
             {QStringLiteral("FORN"), idFornecedor},
             {QStringLiteral("DATA"), nfe.Ide.dEmi.date()},
             {QStringLiteral("NUM"), QString::number(nfe.Ide.nNF)},
             {QStringLiteral("SERIE"), QString::number(nfe.Ide.serie)},
             {QStringLiteral("MOD"), QString::number(nfe.Ide.modelo)},
             {QStringLiteral("CHAVE"), chave},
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
             {QStringLiteral("COF"), moeda(t.vCOFINS)},
             {QStringLiteral("XML"), xml}});
    });
}

// Stores one note item under the purchase, with the amounts the note states and the CFOP chosen by
// processaArquivo instead of the item's own.
void TfrmImportaCompra::insereItem(const docfiscal::TNFe &nfe, const docfiscal::TDetCollectionItem &item, int idCompra,
                                   const QString &cfop)
{
    // May insert a product, so it is done before the item's own insert, which needs the code. It
    // shares the file's unit of work: if a later item fails, the new product goes too.
    const int produto = LocalizaProduto(item);
    const docfiscal::TProd &p = item.Prod;
    const docfiscal::TImposto &imp = item.Imposto;
    // The code without the origin digit; it serves the test for credit and then forms the end of
    // the stored code.
    const QString cst = dfe::CSTIcmsToStr(imp.ICMS.CST);
    // A Simples issuer, or a taxed code without ICMS, gives no credit: the entry takes "041".
    const bool semCredito = docfiscal::CRTToStr(nfe.Emit.CRT) == QLatin1String("1") ||
                            (cst == QLatin1String("00") && imp.ICMS.vICMS == Currency());
    // Origin 1 with code 20 is stored as "120". Without credit the fixed "041" replaces the origin
    // as well, while the base, rate and value of the ICMS are still stored as the note has them.
    const QString cstIcm = semCredito ? QStringLiteral("041") : dfe::OrigemMercadoriaToStr(imp.ICMS.orig) + cst;
    // The new ID is not kept, as nothing later refers to a single item; the final update reaches
    // the items through FK_COMPRA.
    m_dados.InsereNumerado(QStringLiteral("COMPRA_ITENS"), QStringLiteral("ID"), [&](int id) {
        // VL_ITEM is the note's own product value, not quantity times unit price, so rounding the
        // price cannot change it. BASE_IPI, BASE_PIS and BASE_COF are the columns summed into the
        // header afterwards.
        m_dados.Conexao.execSQL(
            QStringLiteral("insert into COMPRA_ITENS (ID, FK_COMPRA, EMPRESA, ITEM, FK_PRODUTO, QTD, VL_UNITARIO, VL_ITEM, FRETE1, "
                           "SEGURO, DESPESA, DESCONTO, BLOQUEADO, CST_ICM, CSOSN, BASE_ICMS, ALIQ_ICMS, VL_ICMS, BASE_ST, ALIQ_ST, "
                           "VL_ST, CST_IPI, BASE_IPI, ALIQ_IPI, VL_IPI, CST_PIS, BASE_PIS, ALIQ_PIS, VL_PIS, CST_COF, BASE_COF, "
                           "ALIQ_COF, VL_COF, CFOP) values (:ID, :C, :EMP, :ITEM, :P, :Q, :VU, :VP, :FR, :SG, :OU, :DS, 'S', "
                           ":CST, :CSOSN, :BI, :AI, :VI, :BST, :AST, :VST, :CIPI, :BIPI, :AIPI, :VIPI, :CPIS, :BPIS, :APIS, "
                           ":VPIS, :CCOF, :BCOF, :ACOF, :VCOF, :CFOP)"),
            {{QStringLiteral("ID"), id},
             {QStringLiteral("C"), idCompra},
             {QStringLiteral("EMP"), m_dados.idEmpresa},
             {QStringLiteral("ITEM"), p.nItem},
             {QStringLiteral("P"), produto},
             {QStringLiteral("Q"), moeda(p.qCom)},
             {QStringLiteral("VU"), moeda(Currency::fromDouble(p.vUnCom))},
             {QStringLiteral("VP"), moeda(p.vProd)},
             {QStringLiteral("FR"), moeda(p.vFrete)},
             {QStringLiteral("SG"), moeda(p.vSeg)},
             {QStringLiteral("OU"), moeda(p.vOutro)},
             {QStringLiteral("DS"), moeda(p.vDesc)},
             {QStringLiteral("CST"), cstIcm},
             {QStringLiteral("CSOSN"), dfe::CSOSNIcmsToStr(imp.ICMS.CSOSN)},
             {QStringLiteral("BI"), moeda(imp.ICMS.vBC)},
             {QStringLiteral("AI"), moeda(imp.ICMS.pICMS)},
             {QStringLiteral("VI"), moeda(imp.ICMS.vICMS)},
             {QStringLiteral("BST"), moeda(imp.ICMS.vBCST)},
             {QStringLiteral("AST"), moeda(imp.ICMS.pICMSST)},
             {QStringLiteral("VST"), moeda(imp.ICMS.vICMSST)},
             {QStringLiteral("CIPI"), docfiscal::CSTIpiToStr(imp.IPI.CST)},
             {QStringLiteral("BIPI"), moeda(imp.IPI.vBC)},
             {QStringLiteral("AIPI"), moeda(imp.IPI.pIPI)},
             {QStringLiteral("VIPI"), moeda(imp.IPI.vIPI)},
             {QStringLiteral("CPIS"), dfe::CSTPisToStr(imp.PIS.CST)},
             {QStringLiteral("BPIS"), moeda(imp.PIS.vBC)},
             {QStringLiteral("APIS"), moeda(imp.PIS.pPIS)},
             {QStringLiteral("VPIS"), moeda(imp.PIS.vPIS)},
             {QStringLiteral("CCOF"), dfe::CSTCofinsToStr(imp.COFINS.CST)},
             {QStringLiteral("BCOF"), moeda(imp.COFINS.vBC)},
             {QStringLiteral("ACOF"), moeda(imp.COFINS.pCOFINS)},
             {QStringLiteral("VCOF"), moeda(imp.COFINS.vCOFINS)},
             {QStringLiteral("CFOP"), cfop}});
    });
}

} // namespace purchase
