// The fields of the NF-e item's ICMS, declared once for every inner group (regular CST, sharing,
// retained ST on transfers, monophasic fuels, Simples Nacional CSOSN), and each group's list of
// them in its order. A tag that groups place differently keeps one declaration with its most
// common ID and format; the lists give the rest.
#include "documents/model/NFeCampos.h"
#include "documents/model/NFeCamposRegras.h"

#include "documents/dfe/FuncoesFiscais.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

using namespace camposnfe;

namespace {

using T = TICMS;
using U = TUsoCampo<T>;
using Condicao = bool (*)(const T &);

bool algum(std::initializer_list<Currency> valores)
{
    for (const Currency &v : valores)
        if (v > 0)
            return true;
    return false;
}

// The optional blocks are written when they carry a value.
bool temFCP(const T &i) { return algum({i.vBCFCP, i.pFCP, i.vFCP}); }
bool temFCPST(const T &i) { return algum({i.vBCFCPST, i.pFCPST, i.vFCPST}); }
bool temFCPSTRet(const T &i) { return algum({i.vBCFCPSTRet, i.pFCPSTRet, i.vFCPSTRet}); }
bool temFCPDif(const T &i) { return algum({i.pFCPDif, i.vFCPDif, i.vFCPEfet}); }
bool temDeson(const T &i) { return i.vICMSDeson > 0; }
bool temDesonST(const T &i) { return i.vICMSSTDeson > 0; }
bool temRetido(const T &i) { return algum({i.vBCSTRet, i.pST, i.vICMSSubstituto, i.vICMSSTRet}); }
bool temEfetivo(const T &i) { return algum({i.pRedBCEfet, i.vBCEfet, i.pICMSEfet, i.vICMSEfet}); }
bool temPartilha(const T &i) { return !i.UFST.isEmpty() || i.pBCOp != 0; }
bool temProprio(const T &i) { return i.vBC > 0 || i.vICMS > 0; }
bool temST(const T &i) { return i.vBCST > 0 || i.vICMSST > 0; }
bool temCredito(const T &i) { return i.pCredSN > 0; }
bool temModBC(const T &i) { return i.modBC != dbiNenhum; }
bool temICMS(const T &i) { return i.vICMS > 0; }
bool temRedAdRem(const T &i) { return i.pRedAdRem != 0; }

// A block that an option of the writer forces is written even when it carries nothing.
Condicao salvoForcado(bool forcado, Condicao condicao)
{
    return forcado ? nullptr : condicao;
}

// CSOSN is read like a number: "0101" is 101.
TpcnCSOSNIcms csosnLido(bool &ok, const QString &texto)
{
    bool numero = false;
    const int valor = SomenteNumeros(texto).toInt(&numero);
    return StrToCSOSNIcms(ok, QString::number(numero ? valor : 0));
}

// A variant's list is built once for each set of the writer's decisions and kept: every item of
// every document walks it.
int bits(const TEscritaICMS &e)
{
    return int(e.layout200) | int(e.layout300) << 1 | int(e.layout310) << 2 | int(e.layout400) << 3 |
           int(e.forcar938) << 4 | int(e.forcar906) << 5;
}

const TCamposXML<T> &guardada(int chave, const std::function<TCamposXML<T>()> &montar)
{
    static std::mutex trava;
    static std::map<int, TCamposXML<T>> listas;
    const std::lock_guard<std::mutex> travado(trava);
    auto guardadaAntes = listas.find(chave);
    if (guardadaAntes == listas.end())
        guardadaAntes = listas.emplace(chave, montar()).first;
    return guardadaAntes->second;
}

TCamposXML<T> montarCST(TpcnCSTIcms cst, const TEscritaICMS &e);
TCamposXML<T> montarSN(TpcnCSOSNIcms csosn, const TEscritaICMS &e);

} // namespace

const TCamposXML<TICMS> &CamposICMSCST(TpcnCSTIcms cst, const TEscritaICMS &escrita)
{
    return guardada(int(cst) << 8 | bits(escrita), [&] { return montarCST(cst, escrita); });
}

const TCamposXML<TICMS> &CamposICMSSN(TpcnCSOSNIcms csosn, const TEscritaICMS &escrita)
{
    return guardada(1 << 16 | int(csosn) << 8 | bits(escrita), [&] { return montarSN(csosn, escrita); });
}

const TCamposXML<TICMS> &CamposICMS()
{
    static const TCamposXML<T> campos = {
        {tcStr, u"N11", u"orig", 1, 1, 1, &T::orig, OrigemMercadoriaToStr, StrToOrigemMercadoria},
        {tcStr, u"N12", u"CST", 2, 2, 1, &T::CST, CSTIcmsToStr, StrToCSTIcms},
        {tcStr, u"N12a", u"CSOSN", 3, 3, 1, &T::CSOSN, CSOSNIcmsToStr, csosnLido},
        // The regime's own ICMS.
        {tcStr, u"N13", u"modBC", 1, 1, 1, &T::modBC, DeterminacaoBaseIcmsToStr, StrToDeterminacaoBaseIcms},
        {tcDe2, u"N14", u"pRedBC", 1, 5, 1, &T::pRedBC, {}, {.formato = kAliquota}},
        {tcStr, u"N14a", u"cBenefRBC", 8, 10, 0, &T::cBenefRBC},
        {tcDe2, u"N15", u"vBC", 1, 15, 1, &T::vBC},
        {tcDe2, u"N16", u"pICMS", 1, 5, 1, &T::pICMS, {}, {.formato = kAliquota}},
        {tcDe2, u"N16a", u"vICMSOp", 1, 15, 1, &T::vICMSOp},
        {tcDe2, u"N16b", u"pDif", 1, 5, 1, &T::pDif, {}, {.formato = kAliquota}},
        {tcDe2, u"N16c", u"vICMSDif", 1, 15, 1, &T::vICMSDif},
        {tcDe2, u"N17", u"vICMS", 1, 15, 1, &T::vICMS},
        // The poverty fund on the own ICMS and on the deferral.
        {tcDe2, u"N17a", u"vBCFCP", 1, 15, 1, &T::vBCFCP},
        {tcDe2, u"N17b", u"pFCP", 1, 5, 1, &T::pFCP, {}, {.formato = kAliquota}},
        {tcDe2, u"N17c", u"vFCP", 1, 15, 1, &T::vFCP},
        {tcDe2, u"N17d", u"pFCPDif", 1, 5, 1, &T::pFCPDif, {}, {.formato = kAliquota}},
        {tcDe2, u"N17e", u"vFCPDif", 1, 15, 1, &T::vFCPDif},
        {tcDe2, u"N17f", u"vFCPEfet", 1, 15, 0, &T::vFCPEfet},
        // Tax substitution and its fund.
        {tcStr, u"N18", u"modBCST", 1, 1, 1, &T::modBCST, DeterminacaoBaseIcmsSTToStr, StrToDeterminacaoBaseIcmsST},
        {tcDe2, u"N19", u"pMVAST", 1, 5, 0, &T::pMVAST, {}, {.formato = kAliquota}},
        {tcDe2, u"N20", u"pRedBCST", 1, 5, 0, &T::pRedBCST, {}, {.formato = kAliquota}},
        {tcDe2, u"N21", u"vBCST", 1, 15, 1, &T::vBCST},
        {tcDe2, u"N22", u"pICMSST", 1, 5, 1, &T::pICMSST, {}, {.formato = kAliquota}},
        {tcDe2, u"N23", u"vICMSST", 1, 15, 1, &T::vICMSST},
        {tcDe2, u"N23a", u"vBCFCPST", 1, 15, 1, &T::vBCFCPST},
        {tcDe2, u"N23b", u"pFCPST", 1, 5, 1, &T::pFCPST, {}, {.formato = kAliquota}},
        {tcDe2, u"N23d", u"vFCPST", 1, 15, 1, &T::vFCPST},
        // Sharing between states.
        {tcStr, u"N24", u"UFST", 2, 2, 1, &T::UFST},
        {tcDe2, u"N25", u"pBCOp", 1, 5, 1, &T::pBCOp, {}, {.formato = kAliquota}},
        // ST retained before, its fund, and the destination state's ST on transfers.
        {tcDe2, u"N26", u"vBCSTRet", 1, 15, 1, &T::vBCSTRet},
        {tcDe2, u"N26a", u"pST", 1, 5, 1, &T::pST, {}, {.formato = kAliquota}},
        {tcDe2, u"N26b", u"vICMSSubstituto", 1, 15, 1, &T::vICMSSubstituto},
        {tcDe2, u"N27", u"vICMSSTRet", 1, 15, 1, &T::vICMSSTRet},
        {tcDe2, u"N27a", u"vBCFCPSTRet", 1, 15, 1, &T::vBCFCPSTRet},
        {tcDe2, u"N27b", u"pFCPSTRet", 1, 5, 1, &T::pFCPSTRet, {}, {.formato = kAliquota}},
        {tcDe2, u"N27d", u"vFCPSTRet", 1, 15, 1, &T::vFCPSTRet},
        {tcDe2, u"N31", u"vBCSTDest", 1, 15, 1, &T::vBCSTDest},
        {tcDe2, u"N32", u"vICMSSTDest", 1, 15, 1, &T::vICMSSTDest},
        // Exemptions.
        {tcDe2, u"N27a", u"vICMSDeson", 1, 15, 1, &T::vICMSDeson},
        {tcStr, u"N28", u"motDesICMS", 1, 2, 1, &T::motDesICMS, MotivoDesoneracaoICMSToStr, StrToMotivoDesoneracaoICMS},
        {tcStr, u"N28b", u"indDeduzDeson", 1, 1, 0, &T::indDeduzDeson, IndicadorExToStr, StrToIndicadorEx},
        {tcDe2, u"N33a", u"vICMSSTDeson", 1, 15, 1, &T::vICMSSTDeson},
        {tcStr, u"N33b", u"motDesICMSST", 1, 2, 1, &T::motDesICMSST, MotivoDesoneracaoICMSToStr,
         StrToMotivoDesoneracaoICMS},
        // Simples Nacional credit.
        {tcDe2, u"N29", u"pCredSN", 1, 5, 1, &T::pCredSN, {}, {.formato = kAliquota}},
        {tcDe2, u"N30", u"vCredICMSSN", 1, 15, 1, &T::vCredICMSSN},
        // Effective taxation.
        {tcDe2, u"N34", u"pRedBCEfet", 1, 5, 1, &T::pRedBCEfet, {}, {.formato = kAliquota}},
        {tcDe2, u"N35", u"vBCEfet", 1, 15, 1, &T::vBCEfet},
        {tcDe2, u"N36", u"pICMSEfet", 1, 5, 1, &T::pICMSEfet, {}, {.formato = kAliquota}},
        {tcDe2, u"N37", u"vICMSEfet", 1, 15, 1, &T::vICMSEfet},
        // Monophasic fuels: quantities and ad rem rates keep four places in every layout.
        {tcDe4, u"N15", u"qBCMono", 1, 15, 1, &T::qBCMono},
        {tcDe4, u"N15", u"adRemICMS", 1, 5, 1, &T::adRemICMS},
        {tcDe2, u"N17", u"vICMSMono", 1, 15, 1, &T::vICMSMono},
        {tcDe4, u"N15", u"qBCMonoReten", 1, 15, 1, &T::qBCMonoReten},
        {tcDe4, u"N15", u"adRemICMSReten", 1, 5, 1, &T::adRemICMSReten},
        {tcDe2, u"N17", u"vICMSMonoReten", 1, 15, 1, &T::vICMSMonoReten},
        {tcDe2, u"N17", u"pRedAdRem", 1, 5, 1, &T::pRedAdRem},
        // Read only with a reduction (the reader's code): without one the default reason stays.
        {tcStr, u"N33b", u"motRedAdRem", 1, 1, 1, &T::motRedAdRem, MotRedAdRemToStr, StrToMotRedAdRem, {},
         {.somenteEscrita = true}},
        {tcDe2, u"N17", u"vICMSMonoOp", 1, 15, 0, &T::vICMSMonoOp},
        {tcDe2, u"N17", u"vICMSMonoDif", 1, 15, 0, &T::vICMSMonoDif},
        {tcDe4, u"N15", u"qBCMonoRet", 1, 15, 1, &T::qBCMonoRet},
        {tcDe4, u"N15", u"adRemICMSRet", 1, 5, 1, &T::adRemICMSRet},
        {tcDe2, u"N17", u"vICMSMonoRet", 1, 15, 1, &T::vICMSMonoRet},
    };
    return campos;
}

namespace {

// A variant's list is written as the blocks of fields it has, in order.
using Bloco = std::vector<U>;

// Fields that share their condition, their use in the layout and their occurrence.
Bloco bloco(std::initializer_list<QStringView> tags, Condicao se = nullptr, bool usado = true,
            std::optional<int> ocorrencias = {})
{
    Bloco b;
    for (QStringView tag : tags)
        b.push_back({.tag = tag, .ocorrencias = ocorrencias, .se = se, .usado = usado});
    return b;
}

// The same block under the IDs that a group gives its fields (an empty one keeps the declared).
Bloco comIDs(Bloco b, std::initializer_list<QStringView> ids)
{
    auto id = ids.begin();
    for (U &uso : b)
        if (id != ids.end())
            uso.id = *id++;
    return b;
}

TCamposXML<T> lista(std::initializer_list<Bloco> blocos)
{
    Bloco usos;
    for (const Bloco &b : blocos)
        usos.insert(usos.end(), b.begin(), b.end());
    return SelecaoCampos(CamposICMS(), std::span<const U>(usos));
}

Bloco cabecalho() { return bloco({u"orig", u"CST"}); }
Bloco fcp(bool usado, std::optional<int> ocorrencias = {})
{
    return bloco({u"vBCFCP", u"pFCP", u"vFCP"}, temFCP, usado, ocorrencias);
}
Bloco st(Condicao se = nullptr)
{
    return bloco({u"modBCST", u"pMVAST", u"pRedBCST", u"vBCST", u"pICMSST", u"vICMSST"}, se);
}
Bloco fcpST(bool usado, std::optional<int> ocorrencias = {})
{
    return bloco({u"vBCFCPST", u"pFCPST", u"vFCPST"}, temFCPST, usado, ocorrencias);
}
// The own ICMS of CST 90 and CSOSN 900 (left out when empty) and of the sharing of CST 90.
Bloco proprio90(Condicao se)
{
    Bloco b = bloco({u"modBC", u"vBC", u"pRedBC", u"pICMS", u"vICMS"}, se);
    b[2].ocorrencias = 0;
    return b;
}
Bloco deson(bool usado, bool comIndicador)
{
    Bloco b = bloco({u"vICMSDeson", u"motDesICMS", u"indDeduzDeson"}, temDeson, usado);
    b[2].usado = usado && comIndicador;
    return b;
}
Bloco desonST(bool usado) { return bloco({u"vICMSSTDeson", u"motDesICMSST"}, temDesonST, usado); }
// The retained ST of CST 60 and CSOSN 500; its rates came with 4.00.
Bloco retido(const TEscritaICMS &e, QStringView idPST)
{
    const Condicao se = salvoForcado(e.forcar938, temRetido);
    Bloco b = bloco({u"vBCSTRet", u"pST", u"vICMSSubstituto", u"vICMSSTRet"}, se);
    b[1].id = idPST;
    b[1].usado = b[2].usado = e.layout400;
    b[2].ocorrencias = e.forcar938 ? 1 : 0;
    return b;
}
Bloco fcpSTRet(bool usado, std::optional<int> ocorrencias = {})
{
    return bloco({u"vBCFCPSTRet", u"pFCPSTRet", u"vFCPSTRet"}, temFCPSTRet, usado, ocorrencias);
}
Bloco efetivo(bool forcado, bool usado)
{
    return bloco({u"pRedBCEfet", u"vBCEfet", u"pICMSEfet", u"vICMSEfet"}, salvoForcado(forcado, temEfetivo), usado);
}
Bloco partilha() { return bloco({u"pBCOp", u"UFST"}, temPartilha); }

TCamposXML<T> montarCST(TpcnCSTIcms cst, const TEscritaICMS &e)
{
    const bool v4 = e.layout400;
    switch (cst) {
    case cst00:
        return lista({cabecalho(), bloco({u"modBC", u"vBC", u"pICMS", u"vICMS"}),
                      bloco({u"pFCP", u"vFCP"}, [](const T &i) { return i.pFCP > 0 || i.vFCP > 0; }, v4)});
    case cst10:
        return lista({cabecalho(), bloco({u"modBC", u"vBC", u"pICMS", u"vICMS"}), fcp(v4), st(), fcpST(v4),
                      desonST(v4)});
    case cstPart10:
        // The reduction keeps two places in every layout here.
        return lista({cabecalho(), bloco({u"modBC", u"vBC"}), {{.tag = u"pRedBC", .ocorrencias = 0, .tipo = tcDe2}},
                      bloco({u"pICMS", u"vICMS"}), st(), fcpST(v4), partilha()});
    case cst20:
        return lista({cabecalho(), bloco({u"modBC", u"pRedBC", u"vBC", u"pICMS", u"vICMS"}), fcp(v4),
                      deson(e.layout310, v4)});
    case cst30:
        return lista({cabecalho(), st(), fcpST(v4), deson(e.layout310, v4)});
    case cst40:
    case cst41:
    case cst50:
        if (e.layout310)
            return lista({cabecalho(), comIDs(deson(true, v4), {u"N13a", u"N13b", u"N13c"})});
        // Before 3.10 the exempted ICMS was the group's own vICMS.
        return lista({cabecalho(), {{.tag = u"vICMS", .ocorrencias = 0}},
                      {{.tag = u"motDesICMS", .ocorrencias = 0, .max = 1, .se = temICMS}}});
    case cst51:
        return lista({cabecalho(), {{.tag = u"modBC", .se = temModBC}},
                      bloco({u"pRedBC", u"cBenefRBC", u"vBC", u"pICMS", u"vICMSOp", u"pDif", u"vICMSDif", u"vICMS"}),
                      fcp(v4), bloco({u"pFCPDif", u"vFCPDif", u"vFCPEfet"}, temFCPDif, v4)});
    case cst60:
        if (!e.layout200)
            return lista({cabecalho(), bloco({u"vBCST", u"vICMSST"})});
        return lista({cabecalho(), retido(e, u"N26a"), comIDs(fcpSTRet(v4), {u"N23a"}), efetivo(e.forcar906, v4)});
    case cst70:
        return lista({cabecalho(), bloco({u"modBC", u"pRedBC", u"vBC", u"pICMS", u"vICMS"}),
                      comIDs(fcp(v4), {u"N23a", u"N23b", u"N23d"}), st(), fcpST(v4), deson(e.layout300, v4),
                      desonST(v4)});
    case cst90:
        // The own and ST blocks are optional here and left out when empty.
        return lista({cabecalho(), proprio90(temProprio), fcp(v4, 0), st(temST), fcpST(v4, 0),
                      deson(e.layout310, v4), desonST(v4)});
    case cstPart90:
        // The sharing group requires the own and ST blocks, so they are always written.
        return lista({cabecalho(), proprio90(nullptr), st(), fcpST(v4, 0), partilha()});
    case cstRep41:
    case cstRep60:
        // Below 4.00 the retained ST of CST 60 goes in the layout's own ICMS60 group, without the
        // destination state's fields.
        if (cst == cstRep60 && !v4)
            return lista({cabecalho(), bloco({u"vBCSTRet", u"vICMSSTRet"})});
        return lista({cabecalho(), bloco({u"vBCSTRet"}),
                      bloco({u"pST", u"vICMSSubstituto"}, nullptr, v4, e.forcar938 ? 1 : 0), bloco({u"vICMSSTRet"}),
                      comIDs(fcpSTRet(true, 0), {{}, {}, u"N27c"}), bloco({u"vBCSTDest", u"vICMSSTDest"}),
                      efetivo(e.forcar906, true)});
    case cst02:
        return lista({cabecalho(), bloco({u"qBCMono", u"adRemICMS", u"vICMSMono"})});
    case cst15:
        return lista({cabecalho(),
                      bloco({u"qBCMono", u"adRemICMS", u"vICMSMono", u"qBCMonoReten", u"adRemICMSReten",
                             u"vICMSMonoReten"}),
                      bloco({u"pRedAdRem", u"motRedAdRem"}, temRedAdRem)});
    case cst53:
        return lista({cabecalho(), bloco({u"qBCMono"}), bloco({u"adRemICMS", u"vICMSMonoOp"}, nullptr, true, 0),
                      {{.tag = u"pDif", .id = u"N17", .ocorrencias = 0, .tipo = tcDe4, .max = 15}},
                      bloco({u"vICMSMonoDif", u"vICMSMono"}, nullptr, true, 0)});
    case cst61:
        return lista({cabecalho(), bloco({u"qBCMonoRet", u"adRemICMSRet", u"vICMSMonoRet"})});
    default:
        return lista({cabecalho()});
    }
}

TCamposXML<T> montarSN(TpcnCSOSNIcms csosn, const TEscritaICMS &e)
{
    const bool v4 = e.layout400;
    const Bloco credito = bloco({u"pCredSN", u"vCredICMSSN"});
    switch (csosn) {
    case csosn101:
        return lista({bloco({u"orig", u"CSOSN"}), credito});
    case csosn102:
    case csosn103:
    case csosn300:
    case csosn400:
        return lista({bloco({u"orig"}, nullptr, true, 0), bloco({u"CSOSN"})});
    case csosn201:
        return lista({bloco({u"orig", u"CSOSN"}), st(), fcpST(v4), credito});
    case csosn202:
    case csosn203:
        return lista({bloco({u"orig", u"CSOSN"}), st(), fcpST(v4)});
    case csosn500:
        return lista({bloco({u"orig", u"CSOSN"}), retido(e, u"N26.1"), fcpSTRet(v4), efetivo(e.forcar906, v4)});
    case csosn900:
        return lista({bloco({u"orig"}, nullptr, true, 0), bloco({u"CSOSN"}), proprio90(temProprio), st(temST),
                      fcpST(v4), bloco({u"pCredSN", u"vCredICMSSN"}, temCredito)});
    default:
        return lista({bloco({u"orig", u"CSOSN"})});
    }
}

} // namespace

} // namespace docfiscal
