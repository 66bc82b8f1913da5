// TMDFeW: infDoc by unloading municipality, the insurance, the predominant product and the totals.
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/mdfe/xml/MDFeCampos.h"
#include "documents/mdfe/xml/MDFeW.h"
#include "documents/model/UtilNFe.h"

using namespace dfe;
using namespace docfiscal;

namespace mdfe {

using namespace Qt::StringLiterals;

namespace {

// Writes the cargo side of the manifest: the documents under each unloading municipality, the
// insurance, the predominant product and the totals. gerarInfDoc walks the municipalities, and a
// document with an access key goes from gerarChave through gerarCarga to gerarInfUnidTransp and
// gerarPeri. Everything lands in the shared Gerador in call order, which is the element order of
// the XML, so moving a call moves an element. For a manifest built here the issuer type and the
// modal decide what is listed; one read from outside skips those choices. Counts are compared with
// their limits after the loops, when the entries are already written.
const QString kOutroTipo = u"Documento não permitido para o tipo de emitente: não será gerado"_s;

} // namespace

// The infDoc group goes out even with no municipality. The limit of 1000 is looked at after the
// loop, so a 1001st municipality is already in the XML when the alert is raised.
void TMDFeW::gerarInfDoc()
{
    Gerador.wGrupo(u"infDoc"_s, u"#044"_s);
    for (const auto *mun : itens(MDFe.infDoc.infMunDescarga))
        gerarInfMunDescarga(*mun);
    alertaOcorrencias(u"#045"_s, u"infMunDescarga"_s, MDFe.infDoc.infMunDescarga.Count(), 1000);
    Gerador.wGrupo(u"/infDoc"_s);
}

// Shared by the CT-e, NF-e and MDF-e keys. An invalid key is still written; it only adds an alert
// that carries the same ID, tag and description as the field.
void TMDFeW::gerarChave(const QString &id, const QString &tag, const QString &chave, const QString &descricao)
{
    // Only the digits are written, so punctuation or a letter prefix around a key does not reach
    // the XML. The validity check gets the text as it was given, and is skipped when no digits
    // remain, which leaves an empty key to the field writer alone.
    const QString digitos = SomenteNumeros(chave);
    Gerador.wCampo(tcEsp, id, tag, 44, 44, 1, digitos, descricao);
    if (!digitos.isEmpty() && !ChaveAcessoValida(chave))
        alertaInvalido(id, tag, descricao);
}

// Everything listed for one municipality stays inside its infMunDescarga group, in the order CT-e,
// CT, NF-e, NF, transported MDF-e. The limits here count per municipality, not over the whole
// manifest.
void TMDFeW::gerarInfMunDescarga(const TinfMunDescargaCollectionItem &mun)
{
    Gerador.wGrupo(u"infMunDescarga"_s, u"#045"_s);
    Gerador.wCampo(tcInt, u"#046"_s, u"cMunDescarga"_s, 7, 7, 1, mun.cMunDescarga, u"Código IBGE do município"_s);
    if (!CodigoMunicipioValido(mun.cMunDescarga))
        alertaInvalido(u"#045"_s, u"cMunDescarga"_s, u"Código IBGE do município"_s);
    Gerador.wCampo(tcStr, u"#046"_s, u"xMunDescarga"_s, 2, 60, 1, mun.xMunDescarga, u"Nome do município"_s);
    // Only teTransportadora counts as a carrier here. An issuer of type teTranspCTeGlobalizado
    // therefore lists NF-e and NF, although gerarSeg treats it like a carrier.
    const bool transportadora = MDFe.Ide.tpEmit == teTransportadora;
    // A manifest read lists what it listed, whatever its issuer type.
    if (lido() || transportadora) {
        for (const auto *cte : itens(mun.infCTe)) {
            Gerador.wGrupo(u"infCTe"_s, u"#048"_s);
            gerarChave(u"#049"_s, u"chCTe"_s, cte->chCTe, u"Chave de acesso do CT-e referenciado"_s);
            Gerador.wCampo(tcStr, u"#050"_s, u"SegCodBarra"_s, 36, 36, 0, cte->SegCodBarra, u"Segundo código de barras"_s);
            gerarCarga(cte->indReentrega, cte->infUnidTransp, cte->peri, u"#89"_s);
            // For a manifest built here the group needs the air modal and at least one non-zero
            // quantity: a total of 10 with a partial of 0 writes both fields. The presence test
            // has to run while infCTe is the open group, before infEntregaParcial is opened.
            if (v3() && opcional(u"infEntregaParcial"_s, MDFe.Ide.modal == moAereo &&
                                                            (!cte->infEntregaParcial.qtdTotal.isZero() ||
                                                             !cte->infEntregaParcial.qtdParcial.isZero()))) {
                Gerador.wGrupo(u"infEntregaParcial"_s, u"#96"_s);
                Gerador.wCampo(tcDe4, u"#97"_s, u"qtdTotal"_s, 1, 15, 1, cte->infEntregaParcial.qtdTotal, u"Quantidade Total"_s);
                Gerador.wCampo(tcDe4, u"#98"_s, u"qtdParcial"_s, 1, 15, 1, cte->infEntregaParcial.qtdParcial,
                               u"Quantidade Parcial"_s);
                Gerador.wGrupo(u"/infEntregaParcial"_s);
            }
            // Built here, the indicator is written only when it is tieSim, hence always as 1. A
            // manifest read reaches the field with either answer, and anything other than tieSim
            // is passed as 0.
            if (v3() && (lido() || cte->indPrestacaoParcial == tieSim))
                Gerador.wCampo(tcStr, u"#99"_s, u"indPrestacaoParcial"_s, 1, 1, 1,
                               cte->indPrestacaoParcial == tieSim ? u"1"_s : u"0"_s);
            if (v3())
                for (const auto *nfe : itens(cte->infNFePrestParcial)) {
                    Gerador.wGrupo(u"infNFePrestParcial"_s, u"#100"_s);
                    Gerador.wCampo(tcStr, u"#101"_s, u"chNFe"_s, 44, 44, 1, nfe->chNFe, u"Chave do DFe"_s);
                    Gerador.wGrupo(u"/infNFePrestParcial"_s);
                }
            Gerador.wGrupo(u"/infCTe"_s);
        }
        alertaOcorrencias(u"#048"_s, u"infCTe"_s, mun.infCTe.Count(), 20000);
        for (const auto *ct : itens(mun.infCT)) {
            Gerador.wGrupo(u"infCT"_s, u"#051"_s);
            // dEmi stands between the third and fourth fields of the table, so the table is
            // written in two stretches around it. Both calls must split at the same index, 3, or a
            // field would be repeated or lost.
            wCampos(Gerador, Trecho(CamposInfCT(), 0, 3), *ct, versaoLayout());
            Gerador.wCampo(tcDat, u"#055"_s, u"dEmi"_s, 10, 10, 1, ct->dEmi, u"Data de emissão"_s);
            wCampos(Gerador, Trecho(CamposInfCT(), 3), *ct, versaoLayout());
            gerarInfUnidTransp(ct->infUnidTransp);
            Gerador.wGrupo(u"/infCT"_s);
        }
        alertaOcorrencias(u"#051"_s, u"infCT"_s, mun.infCT.Count(), 10000);
    }
    // Tested apart from the carrier's block, not as its else, because a manifest read goes through
    // both and may hold documents of either kind.
    if (lido() || !transportadora) {
        for (const auto *nfe : itens(mun.infNFe)) {
            Gerador.wGrupo(u"infNFe"_s, u"#057"_s);
            gerarChave(u"#058"_s, u"chNFe"_s, nfe->chNFe, u"Chave de acesso das NF-e referenciadas"_s);
            Gerador.wCampo(tcStr, u"#059"_s, u"SegCodBarra"_s, 36, 36, 0, nfe->SegCodBarra, u"Segundo código de barras"_s);
            gerarCarga(nfe->indReentrega, nfe->infUnidTransp, nfe->peri, u"#369"_s);
            Gerador.wGrupo(u"/infNFe"_s);
        }
        alertaOcorrencias(u"#057"_s, u"infNFe"_s, mun.infNFe.Count(), 20000);
        for (const auto *nf : itens(mun.infNF)) {
            Gerador.wGrupo(u"infNF"_s, u"#060"_s);
            Gerador.wCampoCNPJ(u"#061"_s, nf->CNPJ, 1058, true);
            // Same split as in infCT: three fields of the table, then the issue date, then the
            // rest from index 3.
            wCampos(Gerador, Trecho(CamposInfNF(), 0, 3), *nf, versaoLayout());
            Gerador.wCampo(tcDat, u"#065"_s, u"dEmi"_s, 10, 10, 1, nf->dEmi, u"Data de emissão"_s);
            wCampos(Gerador, Trecho(CamposInfNF(), 3), *nf, versaoLayout());
            gerarInfUnidTransp(nf->infUnidTransp);
            Gerador.wGrupo(u"/infNF"_s);
        }
        alertaOcorrencias(u"#060"_s, u"infNF"_s, mun.infNF.Count(), 10000);
    }
    // Documents the issuer type does not list would otherwise vanish without a word.
    if (!lido() && transportadora && (mun.infNFe.Count() > 0 || mun.infNF.Count() > 0))
        Gerador.wAlerta(u"#057"_s, mun.infNFe.Count() > 0 ? u"infNFe"_s : u"infNF"_s, u"Tipo do Emitente"_s, kOutroTipo);
    // Mirror of the alert above for issuers that are not carriers. One alert covers both lists and
    // names the first that has entries: 0 CT-e and 2 CT give infCT, while 1 CT-e and 2 CT give
    // infCTe.
    if (!lido() && !transportadora && (mun.infCTe.Count() > 0 || mun.infCT.Count() > 0))
        Gerador.wAlerta(u"#048"_s, mun.infCTe.Count() > 0 ? u"infCTe"_s : u"infCT"_s, u"Tipo do Emitente"_s, kOutroTipo);
    // Transported manifests depend on the modal, not on the issuer type, so they can follow either
    // pair of lists above.
    if (lido() || MDFe.Ide.modal == moAquaviario) {
        for (const auto *m : itens(mun.infMDFeTransp)) {
            Gerador.wGrupo(u"infMDFeTransp"_s, u"#057"_s);
            gerarChave(u"#058"_s, u"chMDFe"_s, m->chMDFe, u"Chave de acesso do MDF-e transportado"_s);
            gerarCarga(m->indReentrega, m->infUnidTransp, m->peri, u"#369"_s);
            Gerador.wGrupo(u"/infMDFeTransp"_s);
        }
        alertaOcorrencias(u"#057"_s, u"infMDFeTransp"_s, mun.infMDFeTransp.Count(), 20000);
    }
    Gerador.wGrupo(u"/infMunDescarga"_s);
}

// Called right after the key and the second bar code, where there is one. At 1.00 only the
// transport units remain of the three parts. CT and NF, which have no access key, skip this method
// and call gerarInfUnidTransp directly.
void TMDFeW::gerarCarga(const QString &indReentrega, const TinfUnidTranspCTeCollection &unidades,
                        const TPeriCTeCollection &peri, const QString &idLimitePeri)
{
    if (v3())
        Gerador.wCampo(tcStr, u"#050"_s, u"indReentrega"_s, 1, 1, 0, indReentrega, u"Indicador de reentrega"_s);
    gerarInfUnidTransp(unidades);
    if (v3())
        gerarPeri(peri, idLimitePeri);
}

// Writes two levels: each transport unit with its seals, then its cargo units with theirs. An
// empty collection writes nothing, so callers need no test of their own.
void TMDFeW::gerarInfUnidTransp(const TinfUnidTranspCTeCollection &unidades)
{
    for (const auto *u : itens(unidades)) {
        Gerador.wGrupo(u"infUnidTransp"_s, u"#051"_s);
        Gerador.wCampo(tcStr, u"#052"_s, u"tpUnidTransp"_s, 1, 1, 1, UnidTranspToStr(u->tpUnidTransp),
                       u"Tipo de Unidade de Transporte"_s);
        Gerador.wCampo(tcStr, u"#053"_s, u"idUnidTransp"_s, 1, 20, 1, u->idUnidTransp,
                       u"Identificação da Unidade de Transporte"_s);
        for (const auto *l : itens(u->lacUnidTransp)) {
            Gerador.wGrupo(u"lacUnidTransp"_s, u"#054"_s);
            Gerador.wCampo(tcStr, u"#055"_s, u"nLacre"_s, 1, 20, 1, l->nLacre, u"Número dos Lacres"_s);
            Gerador.wGrupo(u"/lacUnidTransp"_s);
        }
        for (const auto *c : itens(u->infUnidCarga)) {
            Gerador.wGrupo(u"infUnidCarga"_s, u"#056"_s);
            wCampos(Gerador, CamposInfUnidCarga(), *c, versaoLayout());
            // The seals come between the table's fields and qtdRat, which is why qtdRat is written
            // by hand after them and not with the table.
            for (const auto *l : itens(c->lacUnidCarga)) {
                Gerador.wGrupo(u"lacUnidCarga"_s, u"#059"_s);
                Gerador.wCampo(tcStr, u"#060"_s, u"nLacre"_s, 1, 20, 1, l->nLacre, u"Número dos Lacres"_s);
                Gerador.wGrupo(u"/lacUnidCarga"_s);
            }
            Gerador.wCampo(tcDe2, u"#061"_s, u"qtdRat"_s, 1, 5, 0, c->qtdRat, u"Quantidade Rateada"_s);
            Gerador.wGrupo(u"/infUnidCarga"_s);
        }
        // The transport unit's own share, under the same tag as the cargo unit's but one level up.
        // It must come after the infUnidCarga loop has closed its groups.
        Gerador.wCampo(tcDe2, u"#062"_s, u"qtdRat"_s, 1, 5, 0, u->qtdRat, u"Quantidade Rateada"_s);
        Gerador.wGrupo(u"/infUnidTransp"_s);
    }
}

// The caller supplies the ID for the limit alert because it differs by document: #89 under a CT-e,
// #369 under an NF-e or an MDF-e. The groups themselves use #089 in every case.
void TMDFeW::gerarPeri(const TPeriCTeCollection &peri, const QString &idLimite)
{
    for (const auto *p : itens(peri)) {
        Gerador.wGrupo(u"peri"_s, u"#089"_s);
        wCampos(Gerador, CamposPeri(), *p, versaoLayout());
        Gerador.wGrupo(u"/peri"_s);
    }
    alertaOcorrencias(idLimite, u"peri"_s, peri.Count(), 990);
}

// Writes one seg group per policy, and none when the list is empty; the number of policies is
// compared with 990 at the end.
void TMDFeW::gerarSeg()
{
    for (const auto *seg : itens(MDFe.seg)) {
        Gerador.wGrupo(u"seg"_s, u"#118"_s);
        Gerador.wGrupo(u"infResp"_s, u"#119"_s);
        Gerador.wCampo(tcStr, u"#120"_s, u"respSeg"_s, 1, 1, 1, RspSegMDFeToStr(seg->respSeg), u"Responsável pelo Seguro"_s);
        // For a manifest built here the CNPJ or CPF of the responsible party goes out only when
        // that party is rsTomadorServico; with another value, a filled CNPJCPF is ignored.
        if (lido() || seg->respSeg == rsTomadorServico)
            Gerador.wCampoCNPJCPF(u"#121"_s, u"#122"_s, seg->CNPJCPF, false);
        Gerador.wGrupo(u"/infResp"_s);
        // The two carrier types write infSeg even with blank fields, so that missing data shows
        // up. Other issuers need both the name and the CNPJ: a name alone writes no group.
        const TTpEmitenteMDFe tipo = MDFe.Ide.tpEmit;
        if (opcional(u"infSeg"_s, tipo == teTransportadora || tipo == teTranspCTeGlobalizado ||
                                      (!seg->xSeg.isEmpty() && !seg->CNPJ.isEmpty()))) {
            Gerador.wGrupo(u"infSeg"_s, u"#123"_s);
            Gerador.wCampo(tcStr, u"#124"_s, u"xSeg"_s, 1, 30, 1, seg->xSeg, u"Nome da Seguradora"_s);
            Gerador.wCampoCNPJ(u"#125"_s, seg->CNPJ, 1058, true);
            Gerador.wGrupo(u"/infSeg"_s);
        }
        Gerador.wCampo(tcStr, u"#126"_s, u"nApol"_s, 1, 20, 0, seg->nApol, u"Número da Apólice"_s);
        // nAver is a repeated field directly under seg, with no group around each one.
        for (const auto *aver : itens(seg->aver))
            Gerador.wCampo(tcStr, u"#127"_s, u"nAver"_s, 1, 40, 0, aver->nAver, u"Número da Averbação"_s);
        alertaOcorrencias(u"#369"_s, u"nAver"_s, seg->aver.Count(), 990);
        Gerador.wGrupo(u"/seg"_s);
    }
    alertaOcorrencias(u"#118"_s, u"seg"_s, MDFe.seg.Count(), 990, u"Informações de seguro da carga"_s);
}

// For a manifest built here the product description alone decides: with xProd empty, a cargo type,
// NCM or place already filled in is not written.
void TMDFeW::gerarProdPred()
{
    const TprodPred &p = MDFe.prodPred;
    if (!opcional(u"prodPred"_s, !p.xProd.isEmpty()))
        return;
    Gerador.wGrupo(u"prodPred"_s, u"#"_s);
    Gerador.wCampo(tcStr, u"#"_s, u"tpCarga"_s, 2, 2, 1, CargaToStr(p.tpCarga), u"Tipo de Carga"_s);
    Gerador.wCampo(tcStr, u"#"_s, u"xProd"_s, 1, 120, 1, p.xProd, u"Descrição do Produto ou Serviço"_s);
    Gerador.wCampo(tcStr, u"#"_s, u"cEAN"_s, 0, 14, 0, p.cEAN, u"Código de Barra do Item"_s);
    Gerador.wCampo(tcStr, u"#"_s, u"NCM"_s, 2, 8, 0, p.NCM, u"Código NCM"_s);
    // Zero stands for not informed. Latitude 0 with longitude -50 still counts as a place, since
    // one non-zero coordinate is enough.
    const auto informado = [](const TinfLocal &l) { return l.CEP > 0 || l.latitude != 0 || l.longitude != 0; };
    // One informed place opens the group for both. With a loading CEP and a blank unloading place,
    // gerarLocal writes the first and turns the second into an alert.
    if (opcional(u"infLotacao"_s, informado(p.infLocalCarrega) || informado(p.infLocalDescarrega))) {
        Gerador.wGrupo(u"infLotacao"_s, u"#"_s);
        gerarLocal(u"infLocalCarrega"_s, p.infLocalCarrega);
        gerarLocal(u"infLocalDescarrega"_s, p.infLocalDescarrega);
        Gerador.wGrupo(u"/infLotacao"_s);
    }
    Gerador.wGrupo(u"/prodPred"_s);
}

// Expects infLotacao to be open, and opens and closes the group named by tag itself.
void TMDFeW::gerarLocal(const QString &tag, const TinfLocal &local)
{
    // A place read is written as it was, with what it held.
    if (lido()) {
        // Presence is looked up under the open groups, so this must come before the group is
        // opened. CEP and both coordinates are then handed to the field writer, with no choice
        // between them.
        if (!Gerador.Presente(tag))
            return;
        Gerador.wGrupo(tag, u"#"_s);
        Gerador.wCampo(tcInt, u"#"_s, u"CEP"_s, 8, 8, 1, local.CEP, u"CEP"_s);
        Gerador.wCampo(tcDe6, u"#"_s, u"latitude"_s, 1, 10, 1, local.latitude, u"Latitude"_s);
        Gerador.wCampo(tcDe6, u"#"_s, u"longitude"_s, 1, 11, 1, local.longitude, u"Longitude"_s);
        Gerador.wGrupo(u'/' + tag);
        return;
    }
    // A place with neither CEP nor coordinates is an empty group that the layout refuses.
    if (local.CEP <= 0 && local.latitude == 0 && local.longitude == 0) {
        Gerador.wAlerta(u"#"_s, tag, u"Local de carregamento ou descarregamento"_s,
                        u"Nenhum valor informado (CEP ou latitude e longitude)"_s);
        return;
    }
    Gerador.wGrupo(tag, u"#"_s);
    // CEP wins over coordinates: a place with CEP 1310100 and latitude -23.5 writes the CEP only.
    // Coordinates go out as a pair, even if one of them is zero.
    if (local.CEP > 0)
        Gerador.wCampo(tcInt, u"#"_s, u"CEP"_s, 8, 8, 1, local.CEP, u"CEP"_s);
    else {
        Gerador.wCampo(tcDe6, u"#"_s, u"latitude"_s, 1, 10, 1, local.latitude, u"Latitude"_s);
        Gerador.wCampo(tcDe6, u"#"_s, u"longitude"_s, 1, 11, 1, local.longitude, u"Longitude"_s);
    }
    Gerador.wGrupo(u'/' + tag);
}

// The totals are taken from MDFe.tot as they stand; nothing here adds them up from the documents
// listed.
void TMDFeW::gerarTot()
{
    Gerador.wGrupo(u"tot"_s, u"#068"_s);
    wCampos(Gerador, CamposTot(), MDFe.tot, versaoLayout());
    Gerador.wGrupo(u"/tot"_s);
}

} // namespace mdfe
