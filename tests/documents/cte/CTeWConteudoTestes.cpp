// The CT-e documents the content tests build.
#include "CTeWConteudoTestes.h"

#include "documents/model/UtilNFe.h"
#include "support/esquemas/EsquemasFiscais.h"

using namespace cte;
using namespace Qt::StringLiterals;

namespace ctetestes {

// Fills CT-e documents in memory for the content tests; each function writes into the object its
// caller passes, and no state is kept between calls. normal, cteOS, gtve and simplificado start
// from complemento, drop its complement rows and then override the kind, parties and values, while
// substitutoCompleto builds on normal. modal switches a document that normal has already filled to
// another means of transport, so it has to run after it. aereo and aquaviario take a bare group,
// because both modal and simplificado hold one. Lists grow by a row at each New(), so repeating a
// call adds rows.
base::Currency moeda(const char *texto)
{
    return base::Currency::fromString(QString::fromLatin1(texto));
}

// The issue date enters an access key only as year and month, 2611 here; the day and hour leave no
// trace. The random code follows the number, so chave(55, 123) carries 10000123, and two calls
// that differ in numero give different keys.
QString chave(int modelo, int numero, const QString &cnpj)
{
    return docfiscal::MontarChaveAcesso(35, QDateTime(QDate(2026, 11, 20), QTime(9, 0)), cnpj, modelo, 1, numero, 1,
                                        10000000 + numero);
}

QString esquema(const QString &nome)
{
    // The folder already ends in a slash, so nome is a bare file name with its extension.
    return esquemas::pastaEsquemas() + u"/cte/schemas/v4_0/"_s + nome;
}

// The taker of the CT-e OS and of the simplified CT-e.
void tomador(TCTe &c)
{
    // The sender's CNPJ, in step with tmRemetente below. cteOS and simplificado clear c.rem before
    // calling this, so the taker's data stands in c.toma alone.
    c.toma.CNPJCPF = kCNPJRemetente;
    c.toma.IE = u"ISENTO"_s;
    c.toma.xNome = u"TOMADOR DO SERVICO LTDA"_s;
    c.toma.fone = u"1133334444"_s;
    endereco(c.toma.enderToma, 3550308, u"SAO PAULO"_s, u"SP"_s);
    c.toma.Toma = tmRemetente;
    c.toma.indIEToma = dfe::inContribuinte;
}

// A normal road CT-e of layout `versao`: the complement fixture turned into a normal one with
// cargo, one NF-e carried with a cargo unit and a collection order.
void normal(TCTe &c, double versao)
{
    // The fixture comes first because the lines below replace parts of it: it makes a complement,
    // with rows in infCteComp10 that a normal CT-e must not keep.
    complemento(c);
    c.infCTe.versao = versao;
    c.ide.tpCTe = tcNormal;
    c.infCteComp10.Clear();
    TInfCTeNorm &n = c.infCTeNorm;
    n.infCarga.vCarga = moeda("1000.00");
    n.infCarga.proPred = u"CAIXAS DE PAPELAO"_s;
    auto *q = n.infCarga.infQ.New();
    q->cUnid = dfe::uKG;
    q->tpMed = u"PESO BRUTO"_s;
    q->qCarga = moeda("150.5");
    auto *nfe = n.infDoc.infNFe.New();
    // No CNPJ is passed, so the default applies and the NF-e counts as issued by kCNPJRemetente.
    nfe->chave = chave(55, 123);
    auto *unidade = nfe->infUnidCarga.New();
    unidade->tpUnidCarga = dfe::ucContainer;
    unidade->idUnidCarga = u"CONT1234"_s;
    unidade->lacUnidCarga.New()->nLacre = u"L-001"_s;
    unidade->qtdRat = 1.5;
    // The dots are part of the stored value, as is the punctuation in the collection order's IE
    // and phone; gtve and simplificado store the same eight digits bare.
    n.rodo.RNTRC = u"12.345.678"_s;
    auto *occ = n.rodo.occ.New();
    occ->serie = u"1"_s;
    occ->nOcc = 77;
    // With a valid date and a null QTime, Qt takes midnight, so this is a valid 2026-11-30 00:00
    // and not an invalid date-time. The other dates built with QTime() work the same way.
    occ->dEmi = QDateTime(QDate(2026, 11, 30), QTime());
    occ->emiOcc.CNPJ = kCNPJRemetente;
    occ->emiOcc.IE = u"123.456.789.110"_s;
    occ->emiOcc.UF = u"SP"_s;
    occ->emiOcc.fone = u"(11) 2222-3333"_s;
}

// Works on the group alone, since its owner varies: infCTeNorm.aereo for a normal CT-e,
// infModal.aereo for a simplified one. The caller sets ide.modal.
void aereo(TAereo &a)
{
    a.nMinu = 123456789;
    a.nOCA = u"12345678901"_s;
    a.dPrevAereo = QDateTime(QDate(2026, 12, 5), QTime());
    a.natCarga.xDime = u"100X100X100"_s;
    a.natCarga.cinfManu.New()->nInfManu = imCEEAV;
    a.tarifa.CL = u"G"_s;
    a.tarifa.cTar = u"01"_s;
    a.tarifa.vTar = moeda("85.00");
    auto *p = a.peri.New();
    p->nONU = u"1203"_s;
    p->qTotEmb = u"2 CAIXAS"_s;
    p->qTotProd = u"20"_s;
    p->uniAP = umLitros;
}

// Like aereo, serves two owners and leaves ide.modal to the caller.
void aquaviario(TAquav &a)
{
    a.vPrest = moeda("150.00");
    a.vAFRMM = moeda("37.50");
    a.xNavio = u"NAVIO TESTE"_s;
    a.balsa.New()->xBalsa = u"BALSA 1"_s;
    a.nViag = u"123"_s;
    a.direc = drNorte;
    a.irin = u"PP1234"_s;
    auto *cont = a.detCont.New();
    cont->nCont = u"MSCU1234567"_s;
    cont->Lacre.New()->nLacre = u"LAC1"_s;
    auto *nfe = cont->infDoc.infNFe.New();
    // Number 124 keeps this NF-e apart from the 123 that normal puts in infDoc, as a water CT-e
    // built from both holds the two keys.
    nfe->chave = chave(55, 124);
    nfe->unidRat = 1;
    a.tpNav = dfe::tnCabotagem;
}

// Sets the code and one group, and clears no other: the road data from normal stays in the model
// under another modal, and two calls with different values leave both groups filled.
void modal(TCTe &c, Modal m)
{
    TInfCTeNorm &n = c.infCTeNorm;
    switch (m) {
    // Nothing but the code is needed, as normal has filled n.rodo.
    case Modal::Rodo:
        c.ide.modal = dfe::mdRodoviario;
        break;
    case Modal::Aereo:
        c.ide.modal = dfe::mdAereo;
        aereo(n.aereo);
        break;
    case Modal::Aquav:
        c.ide.modal = dfe::mdAquaviario;
        aquaviario(n.aquav);
        break;
    case Modal::Ferrov: {
        c.ide.modal = dfe::mdFerroviario;
        n.ferrov.tpTraf = ttMutuo;
        n.ferrov.trafMut.respFat = tmOrigem;
        n.ferrov.trafMut.ferrEmi = tmDestino;
        n.ferrov.trafMut.vFrete = moeda("1500.00");
        n.ferrov.fluxo = u"FLX123"_s;
        auto *env = n.ferrov.ferroEnv.New();
        env->CNPJ = kCNPJRecebedor;
        env->IE = u"12.345.678"_s;
        env->xNome = u"FERROVIA PARCEIRA SA"_s;
        env->enderFerro.xLgr = u"RUA DOS TRILHOS"_s;
        env->enderFerro.nro = u"10"_s;
        env->enderFerro.xBairro = u"CENTRO"_s;
        env->enderFerro.cMun = 3304557;
        env->enderFerro.xMun = u"RIO DE JANEIRO"_s;
        env->enderFerro.CEP = 20000000;
        env->enderFerro.UF = u"RJ"_s;
        n.ferrov.ferroEnv.New(); // an empty row: left out
        break;
    }
    // The clearing below works on what normal added, so normal has to run earlier; called
    // afterwards, it would put its NF-e back beside the pipeline's document.
    case Modal::Duto: {
        c.ide.modal = dfe::mdDutoviario;
        // A pipeline carries under documents of its own kind.
        n.infDoc.infNFe.Clear();
        auto *outro = n.infDoc.infOutros.New();
        outro->tpDoc = tdDutoviario;
        outro->nDoc = u"D-77"_s;
        outro->dEmi = QDateTime(QDate(2026, 11, 30), QTime());
        outro->vDocFisc = moeda("1000.00");
        outro->infUnidCarga.New()->idUnidCarga = u"TANQUE1"_s;
        n.duto.vTar = moeda("1.234567");
        n.duto.dIni = QDateTime(QDate(2026, 12, 1), QTime());
        n.duto.dFim = QDateTime(QDate(2026, 12, 3), QTime());
        break;
    }
    case Modal::Multimodal:
        c.ide.modal = dfe::mdMultimodal;
        n.multimodal.COTM = u"COTM-12345"_s;
        n.multimodal.indNegociavel = inNegociavel;
        n.multimodal.xSeg = u"SEGURADORA TESTE"_s;
        n.multimodal.CNPJ = kCNPJRecebedor;
        n.multimodal.nApol = u"AP-1"_s;
        n.multimodal.nAver = u"AV-1"_s;
        break;
    }
}

// A CT-e OS of passengers by road (rodoOS) or of value transport (without a modal group).
void cteOS(TCTe &c, bool valores)
{
    complemento(c);
    c.infCteComp10.Clear();
    // Model 67 is what makes this a CT-e OS; tpCTe stays tcNormal. gtve changes both the model and
    // the kind, and simplificado changes the kind alone.
    c.ide.modelo = 67;
    c.ide.tpCTe = tcNormal;
    c.ide.CFOP = 5357;
    c.ide.tpServ = valores ? tsTranspValores : tsTranspPessoas;
    // The fixture's trip ends in Rio de Janeiro. Code, name and state change together because they
    // name one municipality, and the states crossed on the old route go with them.
    c.ide.cMunFim = 3550308;
    c.ide.xMunFim = u"SAO PAULO"_s;
    c.ide.UFFim = u"SP"_s;
    c.ide.infPercurso.Clear();
    // Assigning {} puts each party back to its defaults, so nothing of the fixture's four parties
    // is left when tomador fills the taker.
    c.dest = {};
    c.rem = {};
    c.exped = {};
    c.receb = {};
    tomador(c);
    TInfCTeNorm &n = c.infCTeNorm;
    n.infServico.xDescServ = valores ? u"TRANSPORTE DE VALORES"_s : u"FRETAMENTO DE PASSAGEIROS"_s;
    n.infServico.qCarga = moeda("12.0000");
    auto *doc = n.infDocRef.New();
    doc->nDoc = u"12-345"_s;
    doc->serie = u"1"_s;
    doc->dEmi = QDateTime(QDate(2026, 11, 28), QTime());
    doc->vDoc = moeda("50.00");
    auto *seg = n.seg.New();
    seg->respSeg = rsEmitenteCTe;
    seg->xSeg = u"SEGURADORA TESTE"_s;
    seg->nApol = u"AP-9"_s;
    // Filled whatever valores says, so the model of a value transport holds this group too; the
    // flag changes the service, its description and the GTV-e below.
    n.rodoOS.TAF = u"123456789012"_s;
    n.rodoOS.veic.placa = u"ABC1D23"_s;
    n.rodoOS.veic.RENAVAM = u"123456789"_s;
    n.rodoOS.veic.UF = u"SP"_s;
    n.rodoOS.veic.prop.CNPJCPF = kCNPJRecebedor;
    n.rodoOS.veic.prop.NroRegEstadual = u"1234567890123456789012345"_s;
    n.rodoOS.veic.prop.xNome = u"LOCADORA DE ONIBUS LTDA"_s;
    n.rodoOS.veic.prop.IE = u"ISENTO"_s;
    n.rodoOS.veic.prop.UF = u"RJ"_s;
    n.rodoOS.veic.prop.tpProp = dfe::tpOutros;
    n.rodoOS.infFretamento.tpFretamento = tfEventual;
    n.rodoOS.infFretamento.dhViagem = QDateTime(QDate(2026, 12, 2), QTime(8, 0));
    if (valores) {
        auto *gtv = n.infGTVe.New();
        // Model 64 is the one gtve gives its documents, and the key names kCNPJEmitente as the
        // issuer.
        gtv->chCTe = chave(64, 321, kCNPJEmitente);
        auto *comp = gtv->Comp.New();
        comp->tpComp = tcCustodia;
        comp->vComp = moeda("40.00");
    }
}

// Builds a GTV-e from the fixture. Sender, recipient and taker stay as complemento left them,
// while the dispatcher and receiver are cleared; the pick-up and delivery places go in origem and
// destino instead.
void gtve(TCTe &c)
{
    complemento(c);
    c.infCteComp10.Clear();
    c.ide.modelo = 64;
    c.ide.tpCTe = tcGTVe;
    c.ide.tpServ = tsGTV;
    c.ide.CFOP = 5353;
    // Departure at 11:00 and arrival at 15:00 on the same day; keep the arrival later when
    // changing either.
    c.ide.dhSaidaOrig = QDateTime(QDate(2026, 12, 1), QTime(11, 0));
    c.ide.dhChegadaDest = QDateTime(QDate(2026, 12, 1), QTime(15, 0));
    c.exped = {};
    c.receb = {};
    c.origem.xLgr = u"RUA DO COFRE"_s;
    c.origem.nro = u"1"_s;
    c.origem.xBairro = u"CENTRO"_s;
    c.origem.cMun = 3550308;
    c.origem.xMun = u"SAO PAULO"_s;
    c.origem.UF = u"SP"_s;
    c.origem.fone = u"(11) 4444-5555"_s;
    // Copies the whole address and then changes just the street, so it has to follow the last
    // origem field; number, district, city and phone are the same at both ends.
    c.destino = c.origem;
    c.destino.xLgr = u"AVENIDA DO BANCO"_s;
    auto *especie = c.detGTV.infEspecie.New();
    especie->tpEspecie = teNumerario;
    especie->vEspecie = moeda("50000.00");
    especie->tpNumerario = tnNacional;
    c.detGTV.qCarga = 3;
    auto *veiculo = c.detGTV.infVeiculo.New();
    veiculo->placa = u"ABC1D23"_s;
    veiculo->UF = u"SP"_s;
    veiculo->RNTRC = u"12345678"_s;
}

// A simplified CT-e with two legs, each with its component; the first carries an NF-e, the second
// follows an earlier CT-e.
void simplificado(TCTe &c, dfe::TpcteModal m)
{
    complemento(c);
    c.infCteComp10.Clear();
    c.ide.tpCTe = tcCTeSimp;
    c.ide.modal = m;
    c.dest = {};
    c.rem = {};
    c.exped = {};
    c.receb = {};
    tomador(c);
    // The simplified CT-e keeps its cargo on the document itself, not in infCTeNorm as normal
    // does.
    c.infCarga.vCarga = moeda("2000.00");
    c.infCarga.proPred = u"ELETRONICOS"_s;
    auto *q = c.infCarga.infQ.New();
    q->cUnid = dfe::uUNIDADE;
    q->tpMed = u"01"_s; // the simplified CT-e's measures are codes
    q->qCarga = moeda("10");
    for (int i = 0; i < 2; ++i) {
        auto *d = c.det.New();
        d->cMunIni = 3550308;
        d->xMunIni = u"SAO PAULO"_s;
        d->cMunFim = 3304557;
        d->xMunFim = u"RIO DE JANEIRO"_s;
        // Two legs of 75.00 make the 150.00 set in c.total below; change the amounts or the number
        // of legs and the totals must follow.
        d->vPrest = moeda("75.00");
        d->vRec = moeda("75.00");
        auto *comp = d->Comp.New();
        comp->xNome = i == 0 ? u"FRETE PESO"_s : u"PEDAGIO"_s;
        comp->vComp = moeda("75.00");
        // A leg carries NF-e or follows earlier CT-e, never both.
        if (i == 0) {
            // Reached with i at 0, so the key's number is 200.
            d->infNFe.New()->chave = chave(55, 200 + i);
            continue;
        }
        // Reached with i at 1: the earlier CT-e is number 301, issued by kCNPJRecebedor. As it is
        // a partial carriage, the NF-e concerned, number 401, is listed under it.
        auto *ant = d->infdocAnt.New();
        ant->chCTe = chave(57, 300 + i, kCNPJRecebedor);
        ant->tpPrest = tpParcial;
        ant->infNFeTranspParcial.New()->chNFe = chave(55, 400 + i);
    }
    // Road, air and water groups are filled whatever m is; ide.modal alone tells which one
    // applies, so one builder serves the three.
    c.infModal.rodo.RNTRC = u"12345678"_s;
    aereo(c.infModal.aereo);
    aquaviario(c.infModal.aquav);
    c.total.vTPrest = moeda("150.00");
    c.total.vTRec = moeda("150.00");
}

// A substitute CT-e carrying paper invoices in a transport unit, after earlier paper and electronic
// documents, with new vehicles and billing.
void substitutoCompleto(TCTe &c)
{
    // Has to precede the next line, because normal sets tpCTe to tcNormal itself. It uses the
    // default layout, 4.
    normal(c);
    c.ide.tpCTe = tcSubstituto;
    TInfCTeNorm &n = c.infCTeNorm;
    // Takes out the NF-e from normal, leaving the paper invoice as the cargo's document.
    n.infDoc.infNFe.Clear();
    auto *nf = n.infDoc.infNF.New();
    nf->nRoma = u"R1"_s;
    nf->modelo = moNF011AAvulsa;
    nf->serie = u"1"_s;
    nf->nDoc = u"4.711"_s;
    nf->dEmi = QDateTime(QDate(2026, 11, 29), QTime());
    nf->vBC = moeda("100.00");
    nf->vICMS = moeda("18.00");
    nf->vProd = moeda("100.00");
    nf->vNF = moeda("100.00");
    nf->nCFOP = 5102;
    nf->nPeso = moeda("12.5");
    // Units nest here: the invoice holds a transport unit, which holds its own seal and a cargo
    // unit. In normal the cargo unit hangs directly from the NF-e.
    auto *transporte = nf->infUnidTransp.New();
    transporte->tpUnidTransp = dfe::utRodoTracao;
    transporte->idUnidTransp = u"ABC1D23"_s;
    transporte->lacUnidTransp.New()->nLacre = u"T-1"_s;
    auto *carga = transporte->infUnidCarga.New();
    carga->tpUnidCarga = dfe::ucContainer;
    carga->idUnidCarga = u"CONT1"_s;
    carga->qtdRat = 2;
    transporte->qtdRat = 1;
    auto *emi = n.docAnt.emiDocAnt.New();
    emi->CNPJCPF = kCNPJRecebedor;
    emi->IE = u"81.281.620"_s;
    emi->UF = u"RJ"_s;
    emi->xNome = u"TRANSPORTADORA ANTERIOR"_s;
    auto *papel = emi->idDocAnt.New()->idDocAntPap.New();
    papel->tpDoc = daATRE;
    papel->serie = u"1"_s;
    papel->nDoc = u"321"_s;
    papel->dEmi = QDateTime(QDate(2026, 11, 25), QTime());
    // A second New() on idDocAnt gives the electronic document a row of its own, under the same
    // earlier carrier as the paper one.
    emi->idDocAnt.New()->idDocAntEle.New()->chCTe = chave(57, 800, kCNPJRecebedor);
    auto *veiculo = n.veicNovos.New();
    veiculo->chassi = u"9BWZZZ377VT004251"_s;
    veiculo->cCor = u"01"_s;
    veiculo->xCor = u"BRANCO"_s;
    veiculo->cMod = u"123456"_s;
    veiculo->vUnit = moeda("50000.00");
    veiculo->vFrete = moeda("150.00");
    // The billing agrees with itself: 150.00 original, 150.00 net, and a single instalment of
    // 150.00.
    n.cobr.fat.nFat = u"F-1"_s;
    n.cobr.fat.vOrig = moeda("150.00");
    n.cobr.fat.vLiq = moeda("150.00");
    auto *dup = n.cobr.dup.New();
    dup->nDup = u"001"_s;
    dup->dVenc = QDateTime(QDate(2027, 1, 10), QTime());
    dup->vDup = moeda("150.00");
    // The replaced CT-e bears kCNPJEmitente, unlike the earlier and multimodal ones of
    // kCNPJRecebedor. Numbers 800, 950 and 960 keep the three keys distinct.
    n.infCteSub.chCte = chave(57, 950, kCNPJEmitente);
    n.infCteSub.indAlteraToma = dfe::tiSim;
    // Adds to the cargo that normal filled, whose value stays 1000.00 beside the 900.00 set here.
    n.infCarga.xOutCat = u"FRAGIL"_s;
    n.infCarga.vCargaAverb = moeda("900.00");
    n.infServVinc.infCTeMultimodal.New()->chCTeMultimodal = chave(57, 960, kCNPJRecebedor);
}

} // namespace ctetestes
