// The field tables of the CF-e groups and of its cancellation: the layout's IDs, sizes and
// occurrences, and the checks that follow a field.
#include "documents/model/CFeCampos.h"

#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/model/CFeCodigos.h"
#include "documents/model/UtilNFe.h"

using namespace dfe;
using base::Currency;

namespace docfiscal {

namespace {

// Gives one table per CF-e group, in which an entry ties a tag to the model with its type, ID,
// size limits, occurrence, description and options. The accessors build their tables on the first
// call as function statics and return references that stay valid until the program ends. Where the
// application's form is shorter than the full document, its table is derived from the full one, so
// a field is declared once for both. The ICMS, PIS and COFINS accessors choose among prebuilt
// variants by a computed index, which ties the order of building to the values of their enums.
bool ufValida(const QString &codigo)
{
    return ValidarCodigoUF(codigo.toInt());
}

// Empty or non-numeric text becomes 0 through toInt, so it is judged as municipality code 0 and
// raises no error here.
bool municipioValido(const QString &codigo)
{
    return CodigoMunicipioValido(codigo.toInt());
}

// Serves a number the model holds as text: "42" is parsed and padded to "000042". Empty or
// non-numeric text parses as 0, so the result does not tell a missing number from a zero.
QString zeros6(const QString &numero)
{
    return IntToStrZero(numero.toLongLong(), 6);
}

// Lets the model hold a CFOP with punctuation: "5.102" goes out as "5102", which fits the four
// characters its entry allows.
QString digitos(const QString &texto)
{
    return SomenteNumeros(texto);
}

// Text made only of spaces counts as missing, while other text is returned as it came, outer
// spaces included. The replacement is 8 characters long and so fits the 8 to 14 of the cEAN entry
// that uses it.
QString semGTIN(const QString &ean)
{
    return ean.trimmed().isEmpty() ? QStringLiteral("SEM GTIN") : ean;
}

// The registration as the device compares it, 12 characters: digits, then spaces.
QString inscricaoSAT(const QString &ie)
{
    // Punctuation must go before the length is measured: "111.222" counts as 6 digits and so gets
    // 6 spaces below.
    const QString digitos = SomenteNumeros(ie).trimmed();
    // Only a short registration is padded and a long one is never cut: 14 digits stay 14, the
    // maximum of the IE entries. An empty registration gives 12 spaces.
    return digitos.size() < 12 ? digitos.leftJustified(12, u' ') : digitos;
}

// The emission moment as its date and its time (the date's occurrence differs between the groups).
template <class T>
TCampoXML<T> campoDataEmissao(QStringView id, int ocorrencias)
{
    // The getter hands over the whole moment and leaves it to the field type to write the date
    // part. Reading goes through setDEmi, which in cfe::Tide keeps the time already set. A group
    // type T must therefore offer Emissao, setDEmi and setHEmi. The lambdas capture nothing, so
    // the entry can outlive this call.
    return {tcDatCFe, id, u"dEmi", 8, 8, ocorrencias, [](const T &g) { return ValorCampo(g.Emissao()); },
            [](T &g, const QVariant &v) { g.setDEmi(v.toDate()); }, u"Data de emissão"};
}
// The time's occurrence is fixed at 0, even in the cancellation's identification, where the date
// beside it has occurrence 1.
template <class T>
TCampoXML<T> campoHoraEmissao(QStringView id)
{
    return {tcHorCFe, id, u"hEmi", 6, 6, 0, [](const T &g) { return ValorCampo(g.Emissao()); },
            [](T &g, const QVariant &v) { g.setHEmi(v.toTime()); }, u"Hora de emissão"};
}

} // namespace

// An enum member such as tpAmb carries two converters after it, the first from enum to text for
// writing and the second from text to enum for reading. The emission date and time come from the
// shared helpers because they are two views of one member, not members of their own.
const TCamposXML<cfe::Tide> &CamposCFeIde()
{
    using T = cfe::Tide;
    // The device's part: only in the full document. The emission is one moment, written as its date
    // and its time.
    static const TCamposXML<T> campos = {
        {tcInt, u"B02", u"cUF", 2, 2, 0, &T::cUF, u"Código IBGE da UF", {.valido = ufValida}},
        {tcInt, u"B03", u"cNF", 6, 6, 0, &T::cNF, u"Código do Documento Fiscal"},
        // A form without the model keeps the one the model holds.
        {tcInt, u"B04", u"mod", 2, 2, 0, &T::modelo, u"Modelo do Documento Fiscal", {.somenteSeLido = true}},
        {tcInt, u"B05", u"nserieSAT", 9, 9, 0, &T::nserieSAT, u"Série do Documento Fiscal"},
        {tcInt, u"B06", u"nCFe", 6, 6, 0, &T::nCFe, u"Número do Cupom Fiscal Eletronico"},
        campoDataEmissao<T>(u"B07", 0),
        campoHoraEmissao<T>(u"B08"),
        {tcInt, u"B09", u"cDV", 1, 1, 0, &T::cDV, u"Digito Verificador"},
        {tcStr, u"B10", u"tpAmb", 1, 1, 0, &T::tpAmb, TipoAmbienteToStr, StrToTipoAmbiente, u"Identificação do Ambiente"},
    };
    return campos;
}

// These entries go on from the IDs of CamposCFeIde (B10, then B12 to B14) for the same group, so
// the full document needs both tables, in that order.
const TCamposXML<cfe::Tide> &CamposCFeIdeAC(bool completo)
{
    using T = cfe::Tide;
    // The application's table is copied from this one and must be declared after it. A field added
    // here reaches both forms unless its tag is also listed in the SemCampos call. The other
    // accessors with a completo parameter and a declarados table work the same way.
    static const TCamposXML<T> declarados = {
        {tcStr, u"B12", u"signAC", 1, 344, 1, &T::signAC, u"Assinatura do Aplicativo Comercial"},
        {tcStr, u"B13", u"assinaturaQRCODE", 344, 344, 0, &T::assinaturaQRCODE, u"Assinatura Digital para uso em QRCODE"},
        {tcInt, u"B14", u"numeroCaixa", 3, 3, 1, &T::numeroCaixa, u"Número do Caixa ao qual o SAT está conectado"},
    };
    // The QR code's signature is the device's.
    static const TCamposXML<T> aplicacao = SemCampos(declarados, {u"assinaturaQRCODE"});
    return completo ? declarados : aplicacao;
}

// The names stand apart from the fiscal fields because the address, C06 to C11, has its IDs
// between C04 and C12. Joining the two tables would leave no place for it.
const TCamposXML<cfe::TEmit> &CamposCFeEmitNome()
{
    using T = cfe::TEmit;
    // Only in the full document; the application's form leaves the names to what the model holds.
    static const TCamposXML<T> campos = {
        {tcStr, u"C03", u"xNome", 1, 60, 0, &T::xNome, u"Razão social ou Nome", {.somenteSeLido = true}},
        {tcStr, u"C04", u"xFant", 1, 60, 0, &T::xFant, u"Razão social ou Nome", {.somenteSeLido = true}},
    };
    return campos;
}

// Covers the issuer's fields that follow the address. Two of them depend on the state of the
// model, so the entries written can differ between issuers even within one form.
const TCamposXML<cfe::TEmit> &CamposCFeEmitFiscal(bool completo)
{
    using T = cfe::TEmit;
    // A registration of spaces alone counts as none, which leaves IM out although its entry has
    // occurrence 1.
    const auto temIM = [](const T &e) { return !e.IM.trimmed().isEmpty(); };
    // The ISSQN regime needs a municipal registration and also a regime other than RTISSNenhum.
    // That value is the model's default, so an issuer with only IM filled gets C13 without C15.
    const auto regimeISSQN = [](const T &e) { return !e.IM.trimmed().isEmpty() && e.cRegTribISSQN != RTISSNenhum; };
    // Every one keeps the model's value when the document has none. The registration's spaces are
    // its value: the text filter (which trims) must not touch it.
    static const TCamposXML<T> declarados = {
        {tcStrOrig, u"C12", u"IE", 2, 14, 1, &T::IE, u"Inscrição Estadual",
         {.escrita = inscricaoSAT, .ParseTextoXML = false, .somenteSeLido = true}},
        {tcStr, u"C13", u"IM", 1, 15, 1, &T::IM, u"Inscrição Municipal", {.se = temIM, .somenteSeLido = true}},
        {tcInt, u"C14", u"cRegTrib", 1, 1, 1, &T::cRegTrib, RegTribToStr, StrToRegTrib, u"Código de Regime Tributário",
         {.somenteSeLido = true}},
        {tcInt, u"C15", u"cRegTribISSQN", 1, 1, 1, &T::cRegTribISSQN, RegTribISSQNToStr, StrToRegTribISSQN,
         u"Regime Especial de Tributação do ISSQN", {.se = regimeISSQN, .somenteSeLido = true}},
        {tcStr, u"C16", u"indRatISSQN", 1, 1, 1, &T::indRatISSQN, IndRatISSQNToStr, StrToIndRatISSQN,
         u"Indicador de rateio do Desconto sobre subtotal entre itens sujeitos à tributação pelo ISSQN.",
         {.somenteSeLido = true}},
    };
    // The regime is the device's.
    static const TCamposXML<T> aplicacao = SemCampos(declarados, {u"cRegTrib"});
    // The two forms differ in cRegTrib alone; the conditions on IM and cRegTribISSQN hold in both.
    return completo ? declarados : aplicacao;
}

// Three tags have two entries each: cEAN and NCM are split by layout version, vUnCom by kind of
// product. Just one entry of a pair may apply to a given item, or the tag would be doubled or
// lost. A change to a size or description usually belongs in both entries.
const TCamposXML<cfe::TProd> &CamposCFeProd(bool completo)
{
    using T = cfe::TProd;
    // This condition and the next are exact opposites, so one price entry applies to each product:
    // a fuel price of 5.899 keeps its third decimal, while other goods are written with two.
    const auto combustivel = [](const T &p) { return p.EhCombustivel; };
    const auto naoCombustivel = [](const T &p) { return !p.EhCombustivel; };
    // Layout 0.10 made the bar code (or "SEM GTIN") and the NCM required; fuel prices have three
    // decimals.
    static const TCamposXML<T> declarados = {
        {tcStr, u"I02", u"cProd", 1, 60, 1, &T::cProd, u"Código do produto ou serviço"},
        {tcStr, u"I03", u"cEAN", 8, 14, 0, &T::cEAN, u"Código de Barra do Item", {.ate = 0.10}},
        {tcStr, u"I03", u"cEAN", 8, 14, 1, &T::cEAN, u"Código de Barra do Item",
         {.desde = 0.10, .escrita = semGTIN}},
        {tcStr, u"I04", u"xProd", 1, 120, 1, &T::xProd, u"Descrição do Produto ou Serviço"},
        {tcStr, u"I05", u"NCM", 2, 8, 0, &T::NCM, u"Código NCM", {.ate = 0.10}},
        {tcStr, u"I05", u"NCM", 2, 8, 1, &T::NCM, u"Código NCM", {.desde = 0.10}},
        {tcStr, u"I05w", u"CEST", 7, 7, 0, &T::CEST, u"Código Identificador da Substitução Tributária", {.desde = 0.08}},
        {tcEsp, u"I06", u"CFOP", 4, 4, 1, &T::CFOP, u"CFOP", {.escrita = digitos}},
        {tcStr, u"I07", u"uCom", 1, 6, 1, &T::uCom, u"Unidade Comercial"},
        {tcDe4, u"I08", u"qCom", 5, 15, 1, &T::qCom, u"Quantidade Comercial"},
        {tcDe3, u"I09", u"vUnCom", 3, 15, 1, &T::vUnCom, u"Valor Unitário de Comercialização", {.se = combustivel}},
        {tcDe2, u"I09", u"vUnCom", 3, 15, 1, &T::vUnCom, u"Valor Unitário de Comercialização", {.se = naoCombustivel}},
        {tcDe2, u"I10", u"vProd", 3, 15, 1, &T::vProd, u"Valor Total Bruto dos Produtos ou Serviços"},
        {tcStr, u"I11", u"indRegra", 1, 1, 1, &T::indRegra, IndRegraToStr, StrToIndRegra,
         u"Item do Pedido de Compra da DI – adição"},
        {tcDe2, u"I12", u"vDesc", 3, 15, 0, &T::vDesc, u"Valor do desconto"},
        {tcDe2, u"I13", u"vOutro", 3, 15, 0, &T::vOutro, u"Outras Despesas Acessórias"},
        {tcDe2, u"I14", u"vItem", 3, 15, 1, &T::vItem, u"Valor líquido do Item"},
        {tcDe2, u"I15", u"vRatDesc", 3, 15, 0, &T::vRatDesc, u"Rateio do desconto sobre subtotal"},
        {tcDe2, u"I16", u"vRatAcr", 3, 15, 0, &T::vRatAcr, u"Rateio do acréscimo sobre subtotal"},
    };
    // The totals and the shares of the subtotal's discount are the device's.
    static const TCamposXML<T> aplicacao = SemCampos(declarados, {u"vProd", u"vItem", u"vRatDesc", u"vRatAcr"});
    // The application's form still carries vDesc and vOutro, the item's own discount and charge;
    // only the four derived amounts are dropped.
    return completo ? declarados : aplicacao;
}

// The fuel code is kept out of CamposCFeProd, so the caller decides when and where it goes.
// Nothing here looks at EhCombustivel.
const TCamposXML<cfe::TProd> &CamposCFeProdANP()
{
    static const TCamposXML<cfe::TProd> campos = {
        {tcInt64, u"I20", u"cANP", 9, 9, 0, &cfe::TProd::cANP, u"Código ANP referente ao Produto"},
    };
    return campos;
}

// Optional does not mean unchecked: a part that is present still has its size limits, such as at
// least 2 characters for xLgr but 1 for nro.
const TCamposXML<cfe::TenderEmit> &CamposCFeEnderEmit()
{
    using T = cfe::TenderEmit;
    // The device's document leaves every part of the address optional.
    static const TCamposXML<T> campos = {
        {tcStr, u"C06", u"xLgr", 2, 60, 0, &T::xLgr, u"Logradouro"},
        {tcStr, u"C07", u"nro", 1, 60, 0, &T::nro, u"Número do Logradouro"},
        {tcStr, u"C08", u"xCpl", 1, 60, 0, &T::xCpl, u"Complemento"},
        {tcStr, u"C09", u"xBairro", 2, 60, 0, &T::xBairro, u"Bairro"},
        {tcStr, u"C10", u"xMun", 2, 60, 0, &T::xMun, u"Nome do município"},
        {tcInt, u"C11", u"CEP", 8, 8, 0, &T::CEP, u"CEP"},
    };
    return campos;
}

// Holds the name alone. The class's other member, CNPJCPF, has no entry here and must be handled
// by the caller.
const TCamposXML<cfe::TDest> &CamposCFeDest()
{
    static const TCamposXML<cfe::TDest> campos = {
        {tcStr, u"E04", u"xNome", 1, 60, 0, &cfe::TDest::xNome, u"Razão social ou Nome"},
    };
    return campos;
}

// All parts but xCpl have occurrence 1, so the table suits only a sale that has a delivery
// address; TEntrega::Vazia tells an empty one. The check on UF is UFValida, which takes the
// two-letter abbreviation, and not this file's ufValida, which takes the numeric code.
const TCamposXML<cfe::TEntrega> &CamposCFeEntrega()
{
    using T = cfe::TEntrega;
    static const TCamposXML<T> campos = {
        {tcStr, u"G02", u"xLgr", 2, 60, 1, &T::xLgr, u"Logradouro"},
        {tcStr, u"G03", u"nro", 1, 60, 1, &T::nro, u"Número do Logradouro"},
        {tcStr, u"G04", u"xCpl", 1, 60, 0, &T::xCpl, u"Complemento"},
        {tcStr, u"G05", u"xBairro", 1, 60, 1, &T::xBairro, u"Bairro"},
        {tcStr, u"G06", u"xMun", 2, 60, 1, &T::xMun, u"Nome do município"},
        {tcStr, u"G07", u"UF", 2, 2, 1, &T::UF, u"Sigla da UF", {.valido = UFValida}},
    };
    return campos;
}

// Each total has occurrence 1, so a zero is written rather than left out, and the group keeps the
// same eight tags whatever was sold.
const TCamposXML<cfe::TICMSTot> &CamposCFeICMSTot()
{
    using T = cfe::TICMSTot;
    static const TCamposXML<T> campos = {
        {tcDe2, u"W03", u"vICMS", 3, 15, 1, &T::vICMS, u"Valor do ICMS"},
        {tcDe2, u"W04", u"vProd", 3, 15, 1, &T::vProd, u"Valor Total Bruto dos Produtos ou Serviços"},
        {tcDe2, u"W05", u"vDesc", 3, 15, 1, &T::vDesc, u"Valor do desconto"},
        {tcDe2, u"W06", u"vPIS", 3, 15, 1, &T::vPIS, u"Valor do PIS"},
        {tcDe2, u"W07", u"vCOFINS", 3, 15, 1, &T::vCOFINS, u"Valor do COFINS"},
        {tcDe2, u"W08", u"vPISST", 3, 15, 1, &T::vPISST, u"Valor do PIS ST"},
        {tcDe2, u"W09", u"vCOFINSST", 3, 15, 1, &T::vCOFINSST, u"Valor do COFINS ST"},
        {tcDe2, u"W10", u"vOutro", 3, 15, 1, &T::vOutro, u"Outras Despesas Acessórias"},
    };
    return campos;
}

// Several tags are the same as in CamposCFeICMSTot, vPIS and vCOFINS among them, but they are
// bound to another class and mean the service part of the sale. The entries of one table cannot
// serve the other.
const TCamposXML<cfe::TISSQNtot> &CamposCFeISSQNtot()
{
    using T = cfe::TISSQNtot;
    static const TCamposXML<T> campos = {
        {tcDe2, u"W13", u"vBC", 3, 15, 1, &T::vBC, u"Valor da BC do ICMS"},
        {tcDe2, u"W14", u"vISS", 3, 15, 1, &T::vISS, u"Valor do Imposto sobre Serviço"},
        {tcDe2, u"W15", u"vPIS", 3, 15, 1, &T::vPIS, u"Valor do PIS"},
        {tcDe2, u"W16", u"vCOFINS", 3, 15, 1, &T::vCOFINS, u"Valor do COFINS"},
        {tcDe2, u"W17", u"vPISST", 3, 15, 1, &T::vPISST, u"Valor do PIS ST"},
        {tcDe2, u"W18", u"vCOFINSST", 3, 15, 1, &T::vCOFINSST, u"Valor do COFINS ST"},
    };
    return campos;
}

// Both entries have occurrence 0, unlike the other totals, so a sale without a discount or
// surcharge on the subtotal yields no field from this table.
const TCamposXML<cfe::TDescAcrEntr> &CamposCFeDescAcrEntr()
{
    using T = cfe::TDescAcrEntr;
    static const TCamposXML<T> campos = {
        {tcDe2, u"W20", u"vDescSubtot", 3, 15, 0, &T::vDescSubtot, u"Valor de Desconto sobre Subtotal"},
        {tcDe2, u"W21", u"vAcresSubtot", 3, 15, 0, &T::vAcresSubtot, u"Valor de Acréscimo sobre Subtotal"},
    };
    return campos;
}

// Describes one payment of the list. The change is not here because it belongs to the list as a
// whole; see CamposCFePgto. The authorization number exists only from layout 0.09 on.
const TCamposXML<cfe::TMPCollectionItem> &CamposCFeMP()
{
    using T = cfe::TMPCollectionItem;
    static const TCamposXML<T> campos = {
        {tcStr, u"WA03", u"cMP", 2, 2, 0, &T::cMP, CodigoMPToStr, StrToCodigoMP, u"Código do Meio de Pagamento"},
        {tcDe2, u"WA04", u"vMP", 3, 15, 1, &T::vMP, u"Valor do Meio de Pagamento"},
        {tcInt, u"WA05", u"cAdmC", 3, 3, 0, &T::cAdmC, u"Credenciadora de cartão de débito ou crédito"},
        {tcStr, u"WA07", u"cAut", 1, 20, 0, &T::cAut, u"Número da Autorização", {.desde = 0.09}},
    };
    return campos;
}

// This is the stock from which CamposCFeICMSGrupo cuts its groups, not a group in itself: CST and
// CSOSN are both declared as required, yet each group keeps only one of them. CSOSN stands before
// the rate and the value, out of ID order, so that it precedes them in the group that has all
// three.
const TCamposXML<cfe::TICMS> &CamposCFeICMS()
{
    using T = cfe::TICMS;
    // Read in code: the Simples Nacional code is taken as a number.
    static const TCamposXML<T> campos = {
        {tcStr, u"N06", u"Orig", 1, 1, 1, &T::orig, OrigemMercadoriaToStr, StrToOrigemMercadoria, u"Origem da mercadoria"},
        {tcStr, u"N07", u"CST", 2, 2, 1, &T::CST, CSTIcmsCFeToStr, StrToCSTIcmsCFe, u"Código da situação tributária "},
        {tcStr, u"N10", u"CSOSN", 3, 3, 1, &T::CSOSN, CSOSNIcmsToStr, StrToCSOSNIcms,
         u"Código de Situação da Operação – Simples Nacional", {.somenteEscrita = true}},
        {tcDe2, u"N08", u"pICMS", 3, 5, 1, &T::pICMS, u"Alíquota do imposto"},
        {tcDe2, u"N09", u"vICMS", 3, 15, 1, &T::vICMS, u"Valor do ICMS"},
    };
    return campos;
}

// Returns the fields of one inner ICMS group. The enum value is used as a position, so the order
// of TGrupoICMSCFe and the order of the list below must change together.
const TCamposXML<cfe::TICMS> &CamposCFeICMSGrupo(TGrupoICMSCFe grupo, bool completo)
{
    // Each inner group with its fields, in the full document and in the application's form (the
    // tax value is the device's).
    static const std::vector<TCamposXML<cfe::TICMS>> variantes = [] {
        std::vector<TCamposXML<cfe::TICMS>> v;
        const TCamposXML<cfe::TICMS> &todos = CamposCFeICMS();
        // The four groups in order are: CST with rate and value, CST alone, CSOSN alone, CSOSN
        // with rate and value. Each of them also keeps Orig, which is never removed.
        for (const TCamposXML<cfe::TICMS> &g : {SemCampos(todos, {u"CSOSN"}), SemCampos(todos, {u"CSOSN", u"pICMS", u"vICMS"}),
                                                SemCampos(todos, {u"CST", u"pICMS", u"vICMS"}), SemCampos(todos, {u"CST"})}) {
            v.push_back(g);
            // Each group is stored twice, full and then without vICMS. The two middle groups have
            // no vICMS to lose, but their second copy must still be stored, or the positions after
            // them would shift.
            v.push_back(SemCampos(g, {u"vICMS"}));
        }
        return v;
    }();
    // For group value 3 in the application's form the position is 2 * 3 + 1 = 7, the last of the
    // eight tables: Orig, CSOSN and pICMS.
    return variantes[2 * int(grupo) + (completo ? 0 : 1)];
}

// The deduction and the rate stay in the application's form, while the two amounts worked out from
// them are dropped. The table ends at U07; the rest of the group is in CamposCFeISSQNNatureza.
const TCamposXML<cfe::TISSQN> &CamposCFeISSQN(bool completo)
{
    using T = cfe::TISSQN;
    static const TCamposXML<T> declarados = {
        {tcDe2, u"U02", u"vDeducISSQN", 3, 15, 1, &T::vDeducISSQN, u"Valor das deduções para ISSQN"},
        {tcDe2, u"U03", u"vBC", 3, 15, 1, &T::vBC, u"Valor da Base de Cálculo do ISSQN"},
        {tcDe2, u"U04", u"vAliq", 5, 5, 1, &T::vAliq, u"Alíquota"},
        {tcDe2, u"U05", u"vISSQN", 3, 15, 1, &T::vISSQN, u"Valor do Imposto sobre Serviço de Qualquer Natureza"},
        {tcInt, u"U06", u"cMunFG", 7, 7, 0, &T::cMunFG, u"Código do Município FG", {.valido = municipioValido}},
        {tcStr, u"U07", u"cListServ", 5, 5, 0, &T::cListServ, u"Lista Prestação de Serviços"},
    };
    // The base and the tax are the device's.
    static const TCamposXML<T> aplicacao = SemCampos(declarados, {u"vBC", u"vISSQN"});
    return completo ? declarados : aplicacao;
}

// Takes no completo parameter because these three fields are the same in both forms. The incentive
// entry is marked for writing only, so reading with this table alone leaves indIncFisc as it was.
const TCamposXML<cfe::TISSQN> &CamposCFeISSQNNatureza()
{
    using T = cfe::TISSQN;
    // Read in code: the incentive indicator is taken as a number.
    static const TCamposXML<T> campos = {
        {tcStr, u"U08", u"cServTribMun", 20, 20, 0, &T::cServTribMun, u"Codigo de tributação pelo ISSQN do municipio"},
        {tcInt, u"U09", u"cNatOp", 2, 2, 1, &T::cNatOp, u"Natureza da Operação de ISSQN"},
        {tcStr, u"U10", u"indIncFisc", 1, 1, 1, &T::indIncFisc, IndIncentivoToStr, StrToIndIncentivo,
         u"Indicador de Incentivo Fiscal do ISSQN", {.somenteEscrita = true}},
    };
    return campos;
}

namespace {

// The inner groups of a contribution (PIS or COFINS) over its declared fields, each in the full
// document and in the application's form (the value is the device's): index 2 * form + (0 full,
// 1 application). The quantity's and the value's shortest forms differ between the groups.
template <class G>
std::vector<TCamposXML<G>> variantesContribuicao(const TCamposXML<G> &d, QStringView aliquota, QStringView valor,
                                                 int minValorAliquota)
{
    using U = TUsoCampo<G>;
    std::vector<TCamposXML<G>> v;
    // The order of this list must match the values of TFormaContribuicaoCFe, since the accessors
    // turn the enum value straight into a position. A new form goes into both at the same place.
    for (const TFormaContribuicaoCFe forma : {fcAliquota, fcQuantidade, fcSoCST, fcOutrAliquota, fcOutrQuantidade}) {
        for (const bool completo : {true, false}) {
            // The CST opens each form, and for fcSoCST it is the whole selection, which makes that
            // form's two tables equal.
            std::vector<U> usos{U{.tag = u"CST"}};
            if (forma == fcAliquota || forma == fcOutrAliquota)
                usos.insert(usos.end(), {U{.tag = u"vBC"}, U{.tag = aliquota}});
            // The plain quantity form accepts a quantity of 1 character, the "other" form asks for
            // at least 5. Both override the minimum declared in the table.
            if (forma == fcQuantidade || forma == fcOutrQuantidade)
                usos.insert(usos.end(), {U{.tag = u"qBCProd", .min = forma == fcQuantidade ? 1 : 5}, U{.tag = u"vAliqProd"}});
            // The value is listed in both forms and switched off through usado in the
            // application's. Its minimum is replaced for fcAliquota alone, with 1 for PIS and 3
            // for COFINS; the empty optional stands for no replacement.
            if (forma != fcSoCST)
                usos.push_back(U{.tag = valor, .usado = completo,
                                 .min = forma == fcAliquota ? std::optional<int>(minValorAliquota) : std::nullopt});
            v.push_back(SelecaoCampos(d, std::span<const U>(usos)));
        }
    }
    return v;
}

// The substitution group of a contribution by rate or by quantity, full and application's form:
// index 2 * (by quantity) + (0 full, 1 application).
template <class G>
std::vector<TCamposXML<G>> variantesSubstituicao(const TCamposXML<G> &d, QStringView aliquota, QStringView valor)
{
    using U = TUsoCampo<G>;
    // Filled in the order rate full, rate application, quantity full, quantity application, which
    // is the order the two ST accessors count on.
    std::vector<TCamposXML<G>> v;
    for (const bool porQuantidade : {false, true})
        for (const bool completo : {true, false}) {
            // Base and rate change together: vBC goes with the percentage, qBCProd with vAliqProd.
            // The value closes both and is switched off in the application's form.
            const U usos[] = {porQuantidade ? U{.tag = u"qBCProd"} : U{.tag = u"vBC"},
                              porQuantidade ? U{.tag = u"vAliqProd"} : U{.tag = aliquota},
                              U{.tag = valor, .usado = completo}};
            v.push_back(SelecaoCampos(d, std::span<const U>(usos)));
        }
    return v;
}

} // namespace

namespace {

// Builds the layout ID from the group's letter and a number of at least two digits: 'Q' with 7
// gives "Q07", with 12 gives "Q12".
QString idContribuicao(QChar letra, int numero)
{
    return letra + QString::number(numero).rightJustified(2, u'0');
}

// PIS and COFINS have one layout, letter by letter apart ('Q', 'S'), their tags named after them.
template <class T, class C>
TCamposXML<T> camposContribuicao(QChar letra, const QString &nome, C T::*cst, QString (*cstTexto)(C),
                                 C (*cstDeTexto)(bool &, const QString &), Currency T::*vBC, Currency T::*aliquota,
                                 Currency T::*qBCProd, Currency T::*vAliqProd, Currency T::*valor,
                                 const QString &descAliquota, const QString &descValor)
{
    // Binds the letter once, so the entries below show only the number that PIS and COFINS share:
    // id(8) is Q08 for one and S08 for the other.
    const auto id = [letra](int n) { return idContribuicao(letra, n); };
    // The value, number 10, stands last, after 11 and 12, because it follows the quantity pair as
    // well as the rate pair in the forms cut from this table. Sorting the entries by ID would put
    // it before the quantity.
    return {
        {tcStr, id(7), u"CST", 2, 2, 1, cst, cstTexto, cstDeTexto, u"Código da situação tributária "},
        {tcDe2, id(8), u"vBC", 3, 15, 1, vBC, u"Valor da BC do ICMS"},
        {tcDe4, id(9), u'p' + nome, 5, 5, 1, aliquota, descAliquota},
        {tcDe4, id(11), u"qBCProd", 1, 16, 1, qBCProd, u"BC da CIDE"},
        {tcDe4, id(12), u"vAliqProd", 5, 15, 1, vAliqProd, u"Valor da alíquota (em reais)"},
        {tcDe2, id(10), u'v' + nome, 3, 15, 1, valor, descValor},
    };
}

// Their substitution groups ('R', 'T'): the quantity's and the value's shortest forms, and
// whether a zero value is written, differ.
template <class T>
TCamposXML<T> camposSubstituicao(QChar letra, const QString &nome, Currency T::*vBC, Currency T::*aliquota,
                                 Currency T::*qBCProd, Currency T::*vAliqProd, Currency T::*valor,
                                 const QString &descAliquota, const QString &descValor, int minQuantidade, int minValor,
                                 int ocorrValor)
{
    // Same numbering scheme as above, with the substitution letters: id(6) is R06 or T06. Here the
    // numbers already run in the order of the entries.
    const auto id = [letra](int n) { return idContribuicao(letra, n); };
    // The one minQuantidade serves both the quantity and its rate in reais. There is no CST entry,
    // since the substitution classes have no such member.
    return {
        {tcDe2, id(2), u"vBC", 3, 15, 0, vBC, u"Valor da BC do ICMS"},
        {tcDe4, id(3), u'p' + nome, 5, 5, 0, aliquota, descAliquota},
        {tcDe4, id(4), u"qBCProd", minQuantidade, 16, 0, qBCProd, u"BC da CIDE"},
        {tcDe4, id(5), u"vAliqProd", minQuantidade, 15, 0, vAliqProd, u"Valor da alíquota (em reais)"},
        {tcDe2, id(6), u'v' + nome, minValor, 15, ocorrValor, valor, descValor},
    };
}

// Shared by the normal and the substitution table of each contribution. The tables read these
// globals when first built, so the first call to those accessors must come after this file's
// globals are initialized.
const QString kAliquotaPIS = QStringLiteral("Alíquota do PIS (em percentual)");
const QString kAliquotaCOFINS = QStringLiteral("Alíquota da COFINS (em percentual)");

} // namespace

// Declares all the PIS fields at once, as the source for the overload that takes a form. No single
// form uses them all, since rate and quantity exclude each other.
const TCamposXML<cfe::TPIS> &CamposCFePIS()
{
    using T = cfe::TPIS;
    // The members and converters are passed in because the classes name them differently, pPIS
    // here and pCOFINS there, while the layout is the same.
    static const TCamposXML<T> campos =
        camposContribuicao<T>(u'Q', QStringLiteral("PIS"), &T::CST, CSTPisToStr, StrToCSTPis, &T::vBC, &T::pPIS,
                              &T::qBCProd, &T::vAliqProd, &T::vPIS, kAliquotaPIS, QStringLiteral("Valor do PIS"));
    return campos;
}

const TCamposXML<cfe::TPIS> &CamposCFePIS(TFormaContribuicaoCFe forma, bool completo)
{
    // Built once from the full table above, ten tables in all: five forms, each full and for the
    // application. The final 1 is the shortest value accepted in the rate form, against 3 for
    // COFINS.
    static const std::vector<TCamposXML<cfe::TPIS>> v = variantesContribuicao(CamposCFePIS(), u"pPIS", u"vPIS", 1);
    // For fcOutrAliquota, fourth in the building order and so value 3, the application's table is
    // at 2 * 3 + 1 = 7 and holds CST, vBC and pPIS.
    return v[2 * int(forma) + (completo ? 0 : 1)];
}

// The COFINS twin of CamposCFePIS: only the letter, the tag ending, the converters and the texts
// differ, so a change of layout common to both belongs in camposContribuicao.
const TCamposXML<cfe::TCOFINS> &CamposCFeCOFINS()
{
    using T = cfe::TCOFINS;
    static const TCamposXML<T> campos = camposContribuicao<T>(
        u'S', QStringLiteral("COFINS"), &T::CST, CSTCofinsToStr, StrToCSTCofins, &T::vBC, &T::pCOFINS, &T::qBCProd,
        &T::vAliqProd, &T::vCOFINS, kAliquotaCOFINS, QStringLiteral("Valor do COFINS"));
    return campos;
}

// Counts positions as the PIS overload does, so both depend on the same enum order.
const TCamposXML<cfe::TCOFINS> &CamposCFeCOFINS(TFormaContribuicaoCFe forma, bool completo)
{
    static const std::vector<TCamposXML<cfe::TCOFINS>> v =
        variantesContribuicao(CamposCFeCOFINS(), u"pCOFINS", u"vCOFINS", 3);
    return v[2 * int(forma) + (completo ? 0 : 1)];
}

// The closing numbers 5, 3 and 1 are the shortest quantity, the shortest value and the value's
// occurrence. With occurrence 1 a zero vPIS is still written.
const TCamposXML<cfe::TPISST> &CamposCFePISST()
{
    using T = cfe::TPISST;
    // TPISST spells its members vBc and pPis, yet the tags come out as vBC and pPIS, because the
    // tag is set in the helper and only the member pointer comes from here.
    static const TCamposXML<T> campos =
        camposSubstituicao<T>(u'R', QStringLiteral("PIS"), &T::vBc, &T::pPis, &T::qBCProd, &T::vAliqProd, &T::vPIS,
                              kAliquotaPIS, QStringLiteral("Valor do PIS"), 5, 3, 1);
    return campos;
}

// By quantity in the full document gives position 2: qBCProd, vAliqProd and vPIS. By rate in the
// application's form gives position 1: vBC and pPIS.
const TCamposXML<cfe::TPISST> &CamposCFePISST(bool porQuantidade, bool completo)
{
    static const std::vector<TCamposXML<cfe::TPISST>> v = variantesSubstituicao(CamposCFePISST(), u"pPIS", u"vPIS");
    return v[2 * (porQuantidade ? 1 : 0) + (completo ? 0 : 1)];
}

// The closing 4, 1 and 0 let shorter quantities and values pass than in the PIS table, where the
// same places hold 5, 3 and 1.
const TCamposXML<cfe::TCOFINSST> &CamposCFeCOFINSST()
{
    using T = cfe::TCOFINSST;
    // A zero value is left out, unlike the PIS's.
    static const TCamposXML<T> campos =
        camposSubstituicao<T>(u'T', QStringLiteral("COFINS"), &T::vBC, &T::pCOFINS, &T::qBCProd, &T::vAliqProd,
                              &T::vCOFINS, kAliquotaCOFINS, QStringLiteral("Valor do COFINS"), 4, 1, 0);
    return campos;
}

// Uses the same four positions as CamposCFePISST; only the source table and the two tag names
// change.
const TCamposXML<cfe::TCOFINSST> &CamposCFeCOFINSST(bool porQuantidade, bool completo)
{
    static const std::vector<TCamposXML<cfe::TCOFINSST>> v =
        variantesSubstituicao(CamposCFeCOFINSST(), u"pCOFINS", u"vCOFINS");
    return v[2 * (porQuantidade ? 1 : 0) + (completo ? 0 : 1)];
}

// Covers only the item's approximate tax amount. The taxes held in the other members of TImposto
// have tables of their own.
const TCamposXML<cfe::TImposto> &CamposCFeImposto()
{
    static const TCamposXML<cfe::TImposto> campos = {
        {tcDe2, u"M02", u"vItem12741", 3, 15, 0, &cfe::TImposto::vItem12741,
         u"Valor aproximado dos tributos do Produto ou serviço – Lei 12741/12"},
    };
    return campos;
}

// Only the item's free text is a plain field. The number nItem has no entry here, so the caller
// must handle it, as it must the product and the taxes.
const TCamposXML<cfe::TDetCollectionItem> &CamposCFeDet()
{
    static const TCamposXML<cfe::TDetCollectionItem> campos = {
        {tcStr, u"V01", u"infAdProd", 1, 500, 0, &cfe::TDetCollectionItem::infAdProd, u"Informações adicionais do Produto"},
    };
    return campos;
}

// Holds a single field because of its place: W11 falls between the ICMS totals, which end at W10,
// and the ISSQN totals, which begin at W13.
const TCamposXML<cfe::TTotal> &CamposCFeTotal()
{
    static const TCamposXML<cfe::TTotal> campos = {
        {tcDe2, u"W11", u"vCFe", 3, 15, 1, &cfe::TTotal::vCFe, u"Valor Total do CF-e"},
    };
    return campos;
}

// The other direct field of TTotal, apart from CamposCFeTotal because W22 comes after the
// subtotal's discount and surcharge, W20 and W21. With occurrence 1 it goes out even at zero, so a
// caller that wants it absent must skip the table.
const TCamposXML<cfe::TTotal> &CamposCFeTotalLei12741()
{
    static const TCamposXML<cfe::TTotal> campos = {
        {tcDe2, u"W22", u"vCFeLei12741", 3, 15, 1, &cfe::TTotal::vCFeLei12741,
         u"Valor aproximado dos tributos do CFe-SAT – Lei 12741/12."},
    };
    return campos;
}

// Bound to the collection itself and not to an item, as the change is one value for all the
// payments. Using it once per payment would repeat the tag.
const TCamposXML<cfe::TMPCollection> &CamposCFePgto()
{
    static const TCamposXML<cfe::TMPCollection> campos = {
        {tcDe2, u"WA06", u"vTroco", 3, 15, 1, &cfe::TMPCollection::vTroco, u"Valor do troco"},
    };
    return campos;
}

// The list obsFisco in the same class is not covered, since a table describes single fields and
// not repeated groups.
const TCamposXML<cfe::TInfAdic> &CamposCFeInfAdic()
{
    static const TCamposXML<cfe::TInfAdic> campos = {
        {tcStr, u"Z02", u"infCpl", 1, 5000, 0, &cfe::TInfAdic::infCpl,
         u"Informações complementares de interesse do Contribuinte"},
    };
    return campos;
}

// In the cancellation this group carries an emission date and time of its own, with A IDs, beside
// those of the identification. Both have occurrence 0.
const TCamposXML<cfecanc::TInfCFe> &CamposCFeCancInfCFe()
{
    static const TCamposXML<cfecanc::TInfCFe> campos = {
        campoDataEmissao<cfecanc::TInfCFe>(u"A07", 0),
        campoHoraEmissao<cfecanc::TInfCFe>(u"A08"),
    };
    return campos;
}

// Stricter than the sale's identification: all but the time are required, and tpAmb has no entry.
// Here cNF is text in the model, so zeros6 restores the leading zeros up to the six characters the
// entry demands.
const TCamposXML<cfecanc::Tide> &CamposCFeCancIde()
{
    using T = cfecanc::Tide;
    // The device's part: only in the full document.
    static const TCamposXML<T> campos = {
        {tcInt, u"B02", u"cUF", 2, 2, 1, &T::cUF, u"Código IBGE da UF", {.valido = ufValida}},
        {tcStr, u"B03", u"cNF", 6, 6, 1, &T::cNF, u"Código do Documento Fiscal", {.escrita = zeros6}},
        {tcInt, u"B04", u"mod", 2, 2, 1, &T::modelo, u"Modelo do Documento Fiscal"},
        {tcInt, u"B05", u"nserieSAT", 9, 9, 1, &T::nserieSAT, u"Série do Documento Fiscal"},
        {tcInt, u"B06", u"nCFe", 6, 6, 1, &T::nCFe, u"Número do Cupom Fiscal Eletronico"},
        campoDataEmissao<T>(u"B07", 1),
        campoHoraEmissao<T>(u"B08"),
        {tcInt, u"B09", u"cDV", 1, 1, 1, &T::cDV, u"Digito Verificador"},
    };
    return campos;
}

// Similar to the sale's table but not interchangeable with it: the IDs are one lower, signAC must
// have exactly 344 characters instead of up to 344, and the QR code's signature has 441 instead of
// 344.
const TCamposXML<cfecanc::Tide> &CamposCFeCancIdeAC(bool completo)
{
    using T = cfecanc::Tide;
    static const TCamposXML<T> declarados = {
        {tcStr, u"B11", u"signAC", 344, 344, 1, &T::signAC, u"Assinatura do Aplicativo Comercial"},
        {tcStr, u"B12", u"assinaturaQRCODE", 441, 441, 1, &T::assinaturaQRCODE, u"Assinatura Digital para uso em QRCODE"},
        {tcInt, u"B13", u"numeroCaixa", 3, 3, 1, &T::numeroCaixa, u"Número do Caixa ao qual o SAT está conectado"},
    };
    static const TCamposXML<T> aplicacao = SemCampos(declarados, {u"assinaturaQRCODE"});
    return completo ? declarados : aplicacao;
}

// The name is required here and optional in the sale. The entries also lack the somenteSeLido mark
// that the sale's names carry.
const TCamposXML<cfecanc::TEmit> &CamposCFeCancEmitNome()
{
    using T = cfecanc::TEmit;
    static const TCamposXML<T> campos = {
        {tcStr, u"C03", u"xNome", 1, 60, 1, &T::xNome, u"Razão social ou Nome"},
        {tcStr, u"C04", u"xFant", 1, 60, 0, &T::xFant, u"Razão social ou Nome"},
    };
    return campos;
}

// Has no application variant and no regime fields. IM is simply optional, with no condition of its
// own, while IE is padded and kept from the text filter as in the sale, so its trailing spaces
// survive.
const TCamposXML<cfecanc::TEmit> &CamposCFeCancEmitFiscal()
{
    using T = cfecanc::TEmit;
    static const TCamposXML<T> campos = {
        {tcStrOrig, u"C12", u"IE", 2, 14, 1, &T::IE, u"Inscrição Estadual", {.escrita = inscricaoSAT, .ParseTextoXML = false}},
        {tcStr, u"C13", u"IM", 1, 15, 0, &T::IM, u"Inscrição Municipal"},
    };
    return campos;
}

// Sizes match the sale's address, but every part except xCpl is required. Sharing one table
// between the two would change what one of the documents accepts.
const TCamposXML<cfecanc::TenderEmit> &CamposCFeCancEnderEmit()
{
    using T = cfecanc::TenderEmit;
    static const TCamposXML<T> campos = {
        {tcStr, u"C06", u"xLgr", 2, 60, 1, &T::xLgr, u"Logradouro"},
        {tcStr, u"C07", u"nro", 1, 60, 1, &T::nro, u"Número do Logradouro"},
        {tcStr, u"C08", u"xCpl", 1, 60, 0, &T::xCpl, u"Complemento"},
        {tcStr, u"C09", u"xBairro", 2, 60, 1, &T::xBairro, u"Bairro"},
        {tcStr, u"C10", u"xMun", 2, 60, 1, &T::xMun, u"Nome do município"},
        {tcInt, u"C11", u"CEP", 8, 8, 1, &T::CEP, u"CEP"},
    };
    return campos;
}

} // namespace docfiscal
