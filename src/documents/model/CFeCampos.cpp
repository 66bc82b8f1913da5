// The field tables of the CF-e groups and of its cancellation: the layout's IDs, sizes and
// occurrences, and the checks that follow a field.
#include "documents/model/CFeCampos.h"

#include "documents/dfe/Conversao.h"
#include "documents/model/UtilNFe.h"

using namespace dfe;

namespace docfiscal {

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

const TCamposXML<cfe::TDest> &CamposCFeDest()
{
    static const TCamposXML<cfe::TDest> campos = {
        {tcStr, u"E04", u"xNome", 1, 60, 0, &cfe::TDest::xNome, u"Razão social ou Nome"},
    };
    return campos;
}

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

const TCamposXML<cfe::TDescAcrEntr> &CamposCFeDescAcrEntr()
{
    using T = cfe::TDescAcrEntr;
    static const TCamposXML<T> campos = {
        {tcDe2, u"W20", u"vDescSubtot", 3, 15, 0, &T::vDescSubtot, u"Valor de Desconto sobre Subtotal"},
        {tcDe2, u"W21", u"vAcresSubtot", 3, 15, 0, &T::vAcresSubtot, u"Valor de Acréscimo sobre Subtotal"},
    };
    return campos;
}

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
