// TCTeR: the modal groups (road, road of the CT-e OS, air, waterway, rail, pipeline, multimodal) and
// the GTV-e's and simplified CT-e's own groups.
#include "documents/cte/xml/CTeR.h"

using namespace dfe;

namespace cte {

using namespace Qt::StringLiterals;

namespace {

// The content of a single element's text ("<cInfManu>01</cInfManu>" gives "01").
QString conteudo(const QString &elemento)
{
    // For "<cInfManu>01</cInfManu>" the first '>' is at 9 and the last "</" at 12, so two
    // characters are taken from position 10. An empty element written "<cInfManu/>" has no "</",
    // so the guard returns an empty text instead of a negative length.
    const qsizetype inicio = elemento.indexOf(u'>');
    const qsizetype fim = elemento.lastIndexOf(u"</"_s);
    return inicio < 0 || fim <= inicio ? QString() : elemento.mid(inicio + 1, fim - inicio - 1).trimmed();
}

} // namespace

// Serves both the normal content and the simplified CT-e: each caller selects rodo at level 2
// first. The repeated groups are then sought at level 3 and their inner groups at level 4, and
// every list is cleared before its loop, so a second reading does not add to the first.
void TCTeR::lerRodo(TRodo &rodo)
{
    // Called on the rodo group at level 2.
    const TpcteLotacao lota = rodo.lota;
    rodo.RNTRC = texto(u"RNTRC"_s);
    campos(CamposRodo2(), rodo);
    // The field table may have overwritten lota from an absent tag, so the value saved on entry is
    // put back. A document that has the tag keeps what the table read.
    if (texto(u"lota"_s).isEmpty())
        rodo.lota = lota;
    rodo.occ.Clear();
    for (int i = 1; grupo(3, u"occ"_s, i); ++i) {
        TOccCollectionItem *occ = rodo.occ.New();
        campos(CamposOcc(), *occ);
        if (grupo(4, u"emiOcc"_s)) {
            occ->emiOcc.CNPJ = texto(u"CNPJ"_s);
            occ->emiOcc.cInt = texto(u"cInt"_s);
            occ->emiOcc.IE = texto(u"IE"_s);
            occ->emiOcc.UF = texto(u"UF"_s);
            occ->emiOcc.fone = texto(u"fone"_s);
        }
    }
    rodo.valePed.Clear();
    for (int i = 1; grupo(3, u"valePed"_s, i); ++i)
        campos(CamposValePed(), *rodo.valePed.New());
    rodo.veic.Clear();
    for (int i = 1; grupo(3, u"veic"_s, i); ++i) {
        TVeicCollectionItem *v = rodo.veic.New();
        campos(CamposVeic(), *v);
        // Read while veic is still the current group; once prop is selected below, the same tag
        // gives the owner's UF.
        v->UF = texto(u"UF"_s);
        if (grupo(4, u"prop"_s)) {
            v->Prop.CNPJCPF = CNPJCPF();
            v->Prop.RNTRC = texto(u"RNTRC"_s);
            v->Prop.xNome = texto(u"xNome"_s);
            v->Prop.IE = texto(u"IE"_s);
            v->Prop.UF = texto(u"UF"_s);
            v->Prop.tpProp = codigo(StrToTipoProprietario, u"tpProp"_s);
        }
    }
    rodo.lacRodo.Clear();
    for (int i = 1; grupo(3, u"lacRodo"_s, i); ++i)
        rodo.lacRodo.New()->nLacre = texto(u"nLacre"_s);
    rodo.moto.Clear();
    for (int i = 1; grupo(3, u"moto"_s, i); ++i)
        campos(CamposMoto(), *rodo.moto.New());
}

// Unlike lerRodo, this selects its own group and may be called on any document. TAF,
// NroRegEstadual and UF can occur both outside and inside prop, and a field read also finds nested
// tags, so the text is cut before those fields are read.
void TCTeR::lerRodoOS()
{
    if (!grupo(2, u"rodoOS"_s))
        return;
    TRodoOS &os = CTe.infCTeNorm.rodoOS;
    // The carrier's own registration: the owner's, inside veic, is not the group's.
    const QString proprioTexto = m_leitor->rExtrai(2, u"rodoOS"_s);
    TLeitor semVeiculo;
    semVeiculo.Arquivo = proprioTexto;
    // In "<rodoOS><TAF>1</TAF><veic><prop><TAF>2</TAF>..." the part kept ends before "<veic", so
    // TAF gives 1. Had the carrier no TAF, the result would be empty and not the owner's 2.
    const qsizetype veic = proprioTexto.indexOf(u"<veic"_s);
    if (veic >= 0)
        semVeiculo.Arquivo = proprioTexto.left(veic);
    // No rGrupo call is made on this reader, so its current group is set by hand to the whole cut
    // text for LerTexto to search.
    semVeiculo.Grupo = semVeiculo.Arquivo;
    os.TAF = LerTexto(semVeiculo, u"TAF"_s);
    os.NroRegEstadual = LerTexto(semVeiculo, u"NroRegEstadual"_s);
    grupo(2, u"rodoOS"_s);
    if (grupo(3, u"veic"_s)) {
        os.veic.placa = texto(u"placa"_s);
        os.veic.RENAVAM = texto(u"RENAVAM"_s);
        // The vehicle's UF comes after its owner: read where the owner's is not.
        const QString veiculo = m_leitor->rExtrai(3, u"veic"_s);
        // From "<prop>...<UF>SP</UF></prop><UF>PR</UF>" the text kept starts at "</prop>", so UF
        // gives PR. Without an owner there is nothing to confuse it with, and the whole veic is
        // searched.
        const qsizetype fimProp = veiculo.lastIndexOf(u"</prop>"_s);
        TLeitor depois;
        depois.Arquivo = fimProp < 0 ? veiculo : veiculo.mid(fimProp);
        depois.Grupo = depois.Arquivo;
        os.veic.UF = LerTexto(depois, u"UF"_s);
        // Selecting prop makes it the current group, so the tags shared with the carrier now give
        // the owner's values.
        if (grupo(4, u"prop"_s)) {
            TPropOS &p = os.veic.prop;
            p.CNPJCPF = CNPJCPF();
            p.TAF = texto(u"TAF"_s);
            p.NroRegEstadual = texto(u"NroRegEstadual"_s);
            p.xNome = texto(u"xNome"_s);
            p.IE = texto(u"IE"_s);
            p.UF = texto(u"UF"_s);
            p.tpProp = codigo(StrToTipoProprietario, u"tpProp"_s);
        }
    }
    if (grupo(3, u"infFretamento"_s)) {
        os.infFretamento.tpFretamento = codigo(StrToTpFretamento, u"tpFretamento"_s);
        os.infFretamento.dhViagem = dataHora(u"dhViagem"_s);
    }
}

// Shared by the normal content and the simplified CT-e, both of which select aereo at level 2
// first. Groups that are absent leave the model's values, but the peri list is cleared in any
// case, because lerPeri empties it before looking.
void TCTeR::lerAereo(TAereo &aereo)
{
    // Called on the aereo group at level 2.
    campos(CamposAereo(), aereo);
    if (grupo(3, u"tarifa"_s))
        campos(CamposTarifa(), aereo.tarifa);
    if (grupo(3, u"natCarga"_s)) {
        TNatCarga &nat = aereo.natCarga;
        nat.xDime = texto(u"xDime"_s);
        nat.cIMP = texto(u"cIMP"_s);
        nat.cinfManu.Clear();
        // cInfManu is a repeated element holding plain text, not fields, so there is no tag to
        // read inside it. The i-th element is extracted whole and conteudo takes the code out of
        // it.
        for (int i = 1; grupo(4, u"cInfManu"_s, i); ++i) {
            bool ok = false;
            const QString codigoManuseio = conteudo(m_leitor->rExtrai(4, u"cInfManu"_s, {}, i));
            // The handling codes have one converter for version 2 and another for 3.00 and 4.00,
            // so the choice depends on VersaoDF having been set already.
            nat.cinfManu.New()->nInfManu =
                v3() ? StrToInfManu(ok, codigoManuseio) : StrToInfManuV2(ok, codigoManuseio);
        }
    }
    // The natCarga loop has moved the reader to deeper groups; aereo is selected again so that the
    // dangerous goods are sought at level 3 inside it.
    grupo(2, u"aereo"_s);
    lerPeri(3, aereo.peri);
}

void TCTeR::lerAquav(TAquav &aquav)
{
    // Called on the aquav group at level 2.
    campos(CamposAquav(), aquav);
    aquav.balsa.Clear();
    for (int i = 1; grupo(3, u"balsa"_s, i); ++i)
        aquav.balsa.New()->xBalsa = texto(u"xBalsa"_s);
    aquav.detCont.Clear();
    for (int i = 1; grupo(3, u"detCont"_s, i); ++i) {
        TdetContCollectionItem *c = aquav.detCont.New();
        c->nCont = texto(u"nCont"_s);
        for (int j = 1; grupo(4, u"lacre"_s, j); ++j)
            c->Lacre.New()->nLacre = texto(u"nLacre"_s);
        // The lacre loop has moved the reader, so the same i-th container is selected again before
        // its infDoc is sought.
        grupo(3, u"detCont"_s, i);
        if (grupo(4, u"infDoc"_s)) {
            for (int j = 1; grupo(5, u"infNF"_s, j); ++j)
                campos(CamposInfNFAquav(), *c->infDoc.infNF.New());
            for (int j = 1; grupo(5, u"infNFe"_s, j); ++j) {
                TInfNFeAquavCollectionItem *nfe = c->infDoc.infNFe.New();
                nfe->chave = texto(u"chave"_s);
                nfe->unidRat = real(u"unidRat"_s);
            }
        }
    }
}

// The layout decides where things are. In version 2 vFrete, ferroEnv and detVag lie directly in
// ferrov; from version 3 on vFrete and ferroEnv are read inside trafMut and detVag is not read at
// all.
void TCTeR::lerFerrov()
{
    if (!grupo(2, u"ferrov"_s))
        return;
    TFerrov &f = CTe.infCTeNorm.ferrov;
    f.tpTraf = codigo(StrToTipoTrafego, u"tpTraf"_s);
    f.fluxo = texto(u"fluxo"_s);
    f.idTrem = texto(u"idTrem"_s);
    if (!v3())
        f.vFrete = moeda(u"vFrete"_s);
    // One body for both places of ferroEnv: level 4 inside trafMut from version 3 on, level 3
    // directly in ferrov for version 2. The address is always one level below. The list is cleared
    // on each call, so just one of the two calls may run for a document.
    const auto lerFerroEnv = [&](int nivel) {
        f.ferroEnv.Clear();
        for (int i = 1; grupo(nivel, u"ferroEnv"_s, i); ++i) {
            TFerroEnvCollectionItem *e = f.ferroEnv.New();
            e->CNPJ = texto(u"CNPJ"_s);
            e->cInt = texto(u"cInt"_s);
            e->IE = texto(u"IE"_s);
            e->xNome = texto(u"xNome"_s);
            if (grupo(nivel + 1, u"enderFerro"_s)) {
                TEnderFerro &end = e->enderFerro;
                end.xLgr = texto(u"xLgr"_s);
                end.nro = texto(u"nro"_s);
                end.xCpl = texto(u"xCpl"_s);
                end.xBairro = texto(u"xBairro"_s);
                end.cMun = inteiro(u"cMun"_s);
                end.xMun = texto(u"xMun"_s);
                // The postal code is held as a number, so leading zeros are lost: "01310100"
                // becomes 1310100.
                end.CEP = inteiro(u"CEP"_s);
                end.UF = texto(u"UF"_s);
            }
        }
    };
    if (grupo(3, u"trafMut"_s)) {
        f.trafMut.respFat = codigo(StrToTrafegoMutuo, u"respFat"_s);
        f.trafMut.ferrEmi = codigo(StrToTrafegoMutuo, u"ferrEmi"_s);
        if (v3()) {
            f.trafMut.vFrete = moeda(u"vFrete"_s);
            f.trafMut.chCTeFerroOrigem = texto(u"chCTeFerroOrigem"_s);
            lerFerroEnv(4);
        }
    }
    if (v3())
        return;
    // trafMut may be the current group by now; ferrov is selected again so that its own ferroEnv
    // and detVag are sought inside it.
    grupo(2, u"ferrov"_s);
    lerFerroEnv(3);
    f.detVag.Clear();
    for (int i = 1; grupo(3, u"detVag"_s, i); ++i)
        campos(CamposDetVag(), *f.detVag.New());
}

void TCTeR::lerDuto()
{
    if (grupo(2, u"duto"_s))
        campos(CamposDuto(), CTe.infCTeNorm.duto);
}

void TCTeR::lerMultimodal()
{
    if (!grupo(2, u"multimodal"_s))
        return;
    TMultimodal &m = CTe.infCTeNorm.multimodal;
    // The table and the four insurance fields below fill the same record. The insurance is kept
    // here and stays out of infCTeNorm's seg list, which lerListasDiretas reads from a text
    // without infModal.
    campos(CamposMultimodal(), m);
    m.xSeg = texto(u"xSeg"_s);
    m.CNPJ = texto(u"CNPJ"_s);
    m.nApol = texto(u"nApol"_s);
    m.nAver = texto(u"nAver"_s);
}

// ---- GTV-e and simplified CT-e ------------------------------------------------------------------

void TCTeR::lerDetGTV()
{
    // The lists are cleared after this test, so a document that is not a GTV-e leaves detGTV
    // untouched.
    if (!grupo(1, u"detGTV"_s))
        return;
    TdetGTV &d = CTe.detGTV;
    d.qCarga = real(u"qCarga"_s);
    d.infEspecie.Clear();
    for (int i = 1; grupo(2, u"infEspecie"_s, i); ++i)
        campos(CamposInfEspecie(), *d.infEspecie.New());
    d.infVeiculo.Clear();
    for (int i = 1; grupo(2, u"infVeiculo"_s, i); ++i)
        campos(CamposInfVeiculo(), *d.infVeiculo.New());
}

void TCTeR::lerDet()
{
    // Probes for a first det before clearing, so that a document without any keeps the model's
    // list. The loop below then starts at item 1 again.
    if (!grupo(1, u"det"_s))
        return;
    CTe.det.Clear();
    for (int i = 1; grupo(1, u"det"_s, i); ++i) {
        TdetCollectionItem *d = CTe.det.New();
        campos(CamposDet(), *d);
        lerComp(2, d->Comp);
        // lerComp has moved the reader to the components; the i-th det is selected again so that
        // infNFe is sought in this delivery. The same is done before infDocAnt.
        grupo(1, u"det"_s, i);
        for (int j = 1; grupo(2, u"infNFe"_s, j); ++j) {
            TInfNFeCollectionItem *nfe = d->infNFe.New();
            // Here the key's tag is chNFe; lerInfDoc, which fills the same item type, tries chave
            // first.
            nfe->chave = texto(u"chNFe"_s);
            campos(CamposInfNFe(), *nfe);
            lerUnidades(2, *nfe);
        }
        grupo(1, u"det"_s, i);
        for (int j = 1; grupo(2, u"infDocAnt"_s, j); ++j) {
            TinfDocAntCollectionItem *ant = d->infdocAnt.New();
            ant->chCTe = texto(u"chCTe"_s);
            ant->tpPrest = codigo(StrToTpPrest, u"tpPrest"_s);
            for (int k = 1; grupo(3, u"infNFeTranspParcial"_s, k); ++k)
                ant->infNFeTranspParcial.New()->chNFe = texto(u"chNFe"_s);
        }
    }
}

// infModal is level 1 here, so the modal groups are at level 2, the level lerRodo, lerAereo and
// lerAquav expect. In the normal CT-e they are also sought at level 2, straight from infCTeNorm
// without selecting infModal, which is why the same readers fit both.
void TCTeR::lerInfModalSimplificado()
{
    if (!grupo(1, u"infModal"_s))
        return;
    TinfModal &m = CTe.infModal;
    if (grupo(2, u"rodo"_s))
        lerRodo(m.rodo);
    if (grupo(2, u"aereo"_s))
        lerAereo(m.aereo);
    if (grupo(2, u"aquav"_s))
        lerAquav(m.aquav);
}

void TCTeR::lerTotal()
{
    // A single group at level 1 with no lists, so the table does all the work.
    if (grupo(1, u"total"_s))
        campos(CamposTotal(), CTe.total);
}

} // namespace cte
