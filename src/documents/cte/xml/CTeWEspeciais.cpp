// TCTeW: the groups only the CT-e OS, the GTV-e or the simplified CT-e have: the OS service, its
// referenced documents, the cancelled CT-e's key and the GTV-e it carries; the GTV-e's origin,
// destination and cash; the simplified CT-e's legs, modal holder and totals.
#include "documents/cte/xml/CTeW.h"

#include "documents/cte/model/ConversaoCTe.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/model/UtilNFe.h"

using namespace dfe;
using namespace docfiscal;

namespace cte {

using namespace Qt::StringLiterals;

// --- CT-e OS ---

void TCTeW::gerarInfServico()
{
    // The service group is always written, even with an empty description, which is then left to
    // wCampo's length check of 1 to 30.
    const TInfServico &servico = CTe.infCTeNorm.infServico;
    Gerador.wGrupo(u"infServico"_s, u"#132"_s);
    Gerador.wCampo(tcStr, u"#133"_s, u"xDescServ"_s, 1, 30, 1, servico.xDescServ, u"Descrição do Serviço"_s);
    // qCarga is required inside infQ, so without a quantity the whole group stays out instead of
    // going out with a zero.
    if (opcional(u"infQ"_s, servico.qCarga > base::Currency())) {
        Gerador.wGrupo(u"infQ"_s, u"#134"_s);
        Gerador.wCampo(tcDe4, u"#135"_s, u"qCarga"_s, 1, 15, 1, servico.qCarga, u"Quantidade de Carga"_s);
        Gerador.wGrupo(u"/infQ"_s);
    }
    Gerador.wGrupo(u"/infServico"_s);
}

// Each referenced document is given either by its BP-e key or by the fields of the table, never by
// both. For a document read, the choice follows the element it had, not the content of the key.
void TCTeW::gerarInfDocRef()
{
    const TinfDocRefCollection &lista = CTe.infCTeNorm.infDocRef;
    for (const auto *documento : itens(lista)) {
        if (!opcional(u"infDocRef"_s, true))
            continue;
        Gerador.wGrupo(u"infDocRef"_s, u"#136"_s);
        // A BP-e key says it all: the paper document's fields stay out.
        if (opcional(u"chBPe"_s, !documento->chBPe.isEmpty()))
            gerarChaveReferenciada(u"#137"_s, u"chBPe"_s, documento->chBPe, u"Chave do BP-e"_s);
        else
            campos(CamposInfDocRef(), *documento);
        Gerador.wGrupo(u"/infDocRef"_s);
    }
    // Counts the items in the list, not the groups written, so skipped ones count towards the 990
    // too.
    alertaOcorrencias(u"#136"_s, u"infDocRef"_s, lista.Count(), 990, u"Documentos referenciados"_s);
}

// Written when filled: an empty key is no reference and raises nothing.
void TCTeW::gerarRefCTeCanc()
{
    const QString digitos = CaracteresDaChave(CTe.infCTeNorm.refCTeCanc);
    // The reduced key serves only for this test; gerarChaveReferenciada gets the key as stored.
    if (!opcional(u"refCTeCanc"_s, !digitos.isEmpty()))
        return;
    gerarChaveReferenciada(u"#"_s, u"refCTeCanc"_s, CTe.infCTeNorm.refCTeCanc);
}

// Each GTV-e carried by the CT-e OS goes out as its key, fixed at 44 characters, followed by its
// components. The components have no limit of their own; only the number of GTV-e is held to 999.
void TCTeW::gerarInfGTVe()
{
    const TinfGTVeCollection &lista = CTe.infCTeNorm.infGTVe;
    for (const auto *gtv : itens(lista)) {
        if (!opcional(u"infGTVe"_s, true))
            continue;
        Gerador.wGrupo(u"infGTVe"_s, u"#"_s);
        Gerador.wCampo(tcStr, u"#"_s, u"chCTe"_s, 44, 44, 1, gtv->chCTe, u"Chave do DFe"_s);
        gerarGrupos(gtv->Comp, u"Comp"_s, u"#"_s, CamposGTVeComp());
        Gerador.wGrupo(u"/infGTVe"_s);
    }
    alertaOcorrencias(u"#"_s, u"infGTVe"_s, lista.Count(), 999, u"Informações do GTVe"_s);
}

// --- GTV-e ---

void TCTeW::gerarOrigemDestino(const TEnderEmit &endereco, const QString &grupo, int primeiroId)
{
    // The street decides for the whole address: without it the group is left out, even if the city
    // or the postal code is filled.
    if (!opcional(grupo, !endereco.xLgr.isEmpty()))
        return;
    // Normalising changes the municipality's code, name and state, so it works on a copy and the
    // model keeps what the caller gave. A document read skips the step and prints its own values.
    TEnderEmit impresso = endereco;
    if (!lido())
        normalizarMunicipio(impresso.cMun, impresso.xMun, impresso.UF, 1058);
    // IDs are counted from the first field: with 118, the group at -1 is #117, xLgr at 0 is #118
    // and fone at 8 is #126. Inserting a field in the middle would shift the IDs of those after
    // it.
    const auto id = [primeiroId](int deslocamento) { return u'#' + QString::number(primeiroId + deslocamento); };
    Gerador.wGrupo(grupo, id(-1));
    Gerador.wCampo(tcStr, id(0), u"xLgr"_s, 2, 60, 1, impresso.xLgr, u"Logradouro"_s);
    Gerador.wCampo(tcStr, id(1), u"nro"_s, 1, 60, 1, impresso.nro, u"Número"_s);
    Gerador.wCampo(tcStr, id(2), u"xCpl"_s, 1, 60, 0, impresso.xCpl, u"Complemento"_s);
    Gerador.wCampo(tcStr, id(3), u"xBairro"_s, 2, 60, 1, impresso.xBairro, u"Bairro"_s);
    Gerador.wCampo(tcInt, id(4), u"cMun"_s, 7, 7, 1, impresso.cMun, u"Código do município"_s);
    // The printed code is checked, after any normalisation, so the alert speaks of what is in the
    // document.
    if (!CodigoMunicipioValido(impresso.cMun))
        alertaInvalido(id(4), u"cMun"_s, u"Código do município"_s);
    Gerador.wCampo(tcStr, id(5), u"xMun"_s, 2, 60, 1, impresso.xMun, u"Nome do município"_s);
    Gerador.wCampo(tcInt, id(6), u"CEP"_s, 8, 8, 0, impresso.CEP, u"CEP"_s);
    gerarUF(id(7), impresso.UF);
    Gerador.wCampo(tcStr, id(8), u"fone"_s, 7, 12, 0, SomenteNumeros(impresso.fone), u"Telefone"_s);
    Gerador.wGrupo(u'/' + grupo);
}

void TCTeW::gerarDetGTV()
{
    // The group is written without any test, unlike the two addresses before it, because each
    // GTV-e carries its cash details.
    const TdetGTV &det = CTe.detGTV;
    Gerador.wGrupo(u"detGTV"_s, u"#137"_s);
    gerarGrupos(det.infEspecie, u"infEspecie"_s, u"#138"_s, CamposInfEspecie(), 999);
    Gerador.wCampo(tcDe4, u"#143"_s, u"qCarga"_s, 1, 15, 1, det.qCarga, u"Quantidade de volumes"_s);
    // The vehicle groups carry #144, but going over 999 of them is reported under #148. The empty
    // argument between is the description.
    gerarGrupos(det.infVeiculo, u"infVeiculo"_s, u"#144"_s, CamposInfVeiculo(), 999, {}, u"#148"_s);
    Gerador.wGrupo(u"/detGTV"_s);
}

// --- simplified CT-e ---

void TCTeW::gerarDet()
{
    const TdetCollection &lista = CTe.det;
    int nItem = 0;
    for (const auto *det : itens(lista)) {
        // Counted before the test, so nItem is the position in the list and not a count of groups
        // written: if the second of three legs were skipped, the others would still be 1 and 3.
        ++nItem;
        if (!opcional(u"det"_s, true))
            continue;
        Gerador.wGrupo(u"det nItem=\""_s + QString::number(nItem) + u'"', u"#144"_s);
        campos(CamposDet(), *det);
        // Start and end belong to the leg in this model, so the checks that gerarIde makes once
        // for a CT-e are made here for each det, under the same IDs.
        if (!CodigoMunicipioValido(det->cMunIni))
            alertaInvalido(u"#027"_s, u"cMunIni"_s, QString());
        if (!CodigoMunicipioValido(det->cMunFim))
            alertaInvalido(u"#030"_s, u"cMunFim"_s, QString());
        gerarComp(det->Comp);
        // The writer of NF-e groups is shared, so the tag for the key has to be passed in.
        gerarInfNFe(det->infNFe, u"chNFe"_s);
        gerarInfDocAnt(det->infdocAnt);
        Gerador.wGrupo(u"/det"_s);
    }
    alertaOcorrencias(u"#148"_s, u"det"_s, lista.Count(), 999);
}

// Two nested lists, each with its own limit: 990 earlier documents, and within each of them 999
// partly carried NF-e.
void TCTeW::gerarInfDocAnt(const TinfDocAntCollection &lista)
{
    for (const auto *anterior : itens(lista)) {
        if (!opcional(u"infDocAnt"_s, true))
            continue;
        Gerador.wGrupo(u"infDocAnt"_s, u"#345"_s);
        gerarChaveReferenciada(u"#298"_s, u"chCTe"_s, anterior->chCTe, u"Chave do CT-e anterior"_s);
        Gerador.wCampo(tcStr, u"#349"_s, u"tpPrest"_s, 1, 1, 1, TpPrestToStr(anterior->tpPrest),
                       u"Tipo de Prestação"_s);
        for (const auto *parcial : itens(anterior->infNFeTranspParcial)) {
            if (!opcional(u"infNFeTranspParcial"_s, true))
                continue;
            Gerador.wGrupo(u"infNFeTranspParcial"_s, u"#351"_s);
            gerarChaveReferenciada(u"#298"_s, u"chNFe"_s, parcial->chNFe, u"Chave de acesso das NF-e referenciadas"_s);
            Gerador.wGrupo(u"/infNFeTranspParcial"_s);
        }
        // Stands inside the outer loop, so the 999 applies to each earlier document separately and
        // several of them can each raise the alert.
        alertaOcorrencias(u"#351"_s, u"infNFeTranspParcial"_s, anterior->infNFeTranspParcial.Count(), 999,
                          u"Documentos de transporte anterior"_s);
        Gerador.wGrupo(u"/infDocAnt"_s);
    }
    alertaOcorrencias(u"#345"_s, u"infDocAnt"_s, lista.Count(), 990, u"Documentos anteriores"_s);
}

// Always opened and closed: only the road, air and waterway modes have content here. Any other
// mode leaves the group empty, which the authority refuses: said, not sent silently.
void TCTeW::gerarInfModalSimplificado()
{
    // The opening text comes from aberturaInfModal, while the closing below is the bare name; the
    // two must keep naming the same element.
    Gerador.wGrupo(aberturaInfModal(), u"#366"_s);
    switch (CTe.ide.modal) {
    case mdRodoviario:
        gerarRodo(CTe.infModal.rodo);
        break;
    case mdAereo:
        gerarAereo(CTe.infModal.aereo);
        break;
    case mdAquaviario:
        gerarAquav(CTe.infModal.aquav);
        break;
    default:
        // For a document read the empty group is repeated without an alert, since it is given back
        // as it came.
        if (!lido())
            alertaInvalido(u"#366"_s, u"infModal"_s, u"Modal do CT-e simplificado: rodoviário, aéreo ou aquaviário"_s);
        break;
    }
    Gerador.wGrupo(u"/infModal"_s);
}

// Written even when the totals are zero; what goes inside is settled by the table alone.
void TCTeW::gerarTotal()
{
    Gerador.wGrupo(u"total"_s, u"#137"_s);
    campos(CamposTotal(), CTe.total);
    Gerador.wGrupo(u"/total"_s);
}

} // namespace cte
