// The content of the CT-e writer's documents: the normal content with its cargo, documents and
// billing, every modal group by version, and the groups of the CT-e OS, the GTV-e and the
// simplified CT-e. One signed 4.00 document per kind and modal validates against its published
// schema (its modal group against the modal's own) and verifies with xmlsec1; the 2.00 and 3.00
// forms, which have no published schema here, are held to small golden texts.
#include "CTeWTestes.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "documents/model/UtilNFe.h"
#include "support/Artifacts.h"
#include "support/SimuladorSefazXml.h"
#include "support/TestCertificateAuthority.h"
#include "support/VerificacaoXmlsec.h"
#include "support/esquemas/EsquemasFiscais.h"

using namespace cte;
using namespace ctetestes;
using namespace Qt::StringLiterals;

namespace {

base::Currency moeda(const char *texto)
{
    return base::Currency::fromString(QString::fromLatin1(texto));
}

QString chave(int modelo, int numero, const QString &cnpj = kCNPJRemetente)
{
    return docfiscal::MontarChaveAcesso(35, QDateTime(QDate(2026, 11, 20), QTime(9, 0)), cnpj, modelo, 1, numero, 1,
                                        10000000 + numero);
}

QString esquema(const QString &nome)
{
    return esquemas::pastaEsquemas() + u"/cte/schemas/v4_0/"_s + nome;
}

// The taker of the CT-e OS and of the simplified CT-e.
void tomador(TCTe &c)
{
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
void normal(TCTe &c, double versao = 4)
{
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
    nfe->chave = chave(55, 123);
    auto *unidade = nfe->infUnidCarga.New();
    unidade->tpUnidCarga = dfe::ucContainer;
    unidade->idUnidCarga = u"CONT1234"_s;
    unidade->lacUnidCarga.New()->nLacre = u"L-001"_s;
    unidade->qtdRat = 1.5;
    n.rodo.RNTRC = u"12.345.678"_s;
    auto *occ = n.rodo.occ.New();
    occ->serie = u"1"_s;
    occ->nOcc = 77;
    occ->dEmi = QDateTime(QDate(2026, 11, 30), QTime());
    occ->emiOcc.CNPJ = kCNPJRemetente;
    occ->emiOcc.IE = u"123.456.789.110"_s;
    occ->emiOcc.UF = u"SP"_s;
    occ->emiOcc.fone = u"(11) 2222-3333"_s;
}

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
    nfe->chave = chave(55, 124);
    nfe->unidRat = 1;
    a.tpNav = dfe::tnCabotagem;
}

enum class Modal { Rodo, Aereo, Aquav, Ferrov, Duto, Multimodal };

void modal(TCTe &c, Modal m)
{
    TInfCTeNorm &n = c.infCTeNorm;
    switch (m) {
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
    case Modal::Duto:
        c.ide.modal = dfe::mdDutoviario;
        n.duto.vTar = moeda("1.234567");
        n.duto.dIni = QDateTime(QDate(2026, 12, 1), QTime());
        n.duto.dFim = QDateTime(QDate(2026, 12, 3), QTime());
        break;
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
    c.ide.modelo = 67;
    c.ide.tpCTe = tcNormal;
    c.ide.CFOP = 5357;
    c.ide.tpServ = valores ? tsTranspValores : tsTranspPessoas;
    c.ide.cMunFim = 3550308;
    c.ide.xMunFim = u"SAO PAULO"_s;
    c.ide.UFFim = u"SP"_s;
    c.ide.infPercurso.Clear();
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
    n.rodoOS.TAF = u"123456789012"_s;
    n.rodoOS.veic.placa = u"ABC1D23"_s;
    n.rodoOS.veic.RENAVAM = u"123456789"_s;
    n.rodoOS.veic.UF = u"SP"_s;
    n.rodoOS.infFretamento.tpFretamento = tfEventual;
    n.rodoOS.infFretamento.dhViagem = QDateTime(QDate(2026, 12, 2), QTime(8, 0));
    if (valores) {
        auto *gtv = n.infGTVe.New();
        gtv->chCTe = chave(64, 321, kCNPJEmitente);
        auto *comp = gtv->Comp.New();
        comp->tpComp = tcCustodia;
        comp->vComp = moeda("40.00");
    }
}

void gtve(TCTe &c)
{
    complemento(c);
    c.infCteComp10.Clear();
    c.ide.modelo = 64;
    c.ide.tpCTe = tcGTVe;
    c.ide.tpServ = tsGTV;
    c.ide.CFOP = 5353;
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
void simplificado(TCTe &c, dfe::TpcteModal m = dfe::mdRodoviario)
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
        d->vPrest = moeda("75.00");
        d->vRec = moeda("75.00");
        auto *comp = d->Comp.New();
        comp->xNome = i == 0 ? u"FRETE PESO"_s : u"PEDAGIO"_s;
        comp->vComp = moeda("75.00");
        // A leg carries NF-e or follows earlier CT-e, never both.
        if (i == 0) {
            d->infNFe.New()->chave = chave(55, 200 + i);
            continue;
        }
        auto *ant = d->infdocAnt.New();
        ant->chCTe = chave(57, 300 + i, kCNPJRecebedor);
        ant->tpPrest = tpParcial;
        ant->infNFeTranspParcial.New()->chNFe = chave(55, 400 + i);
    }
    c.infModal.rodo.RNTRC = u"12345678"_s;
    aereo(c.infModal.aereo);
    aquaviario(c.infModal.aquav);
    c.total.vTPrest = moeda("150.00");
    c.total.vTRec = moeda("150.00");
}

class CTeWConteudo : public FusoDosEstados {
protected:
    QString gerar(TCTe &c)
    {
        TCTeW w(c);
        w.GerarXml();
        m_alertas = alertas(w);
        return escrito(w);
    }
    QString m_alertas;
};

// --- normal content ---

TEST_F(CTeWConteudo, ServiceKinds_WithoutDocuments_WriteNoInfDoc)
{
    const struct {
        TpcteTipoServico servico;
        bool infDoc;
    } casos[] = {{tsNormal, true}, {tsSubcontratacao, true}, {tsIntermediario, false}, {tsMultimodal, false}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(int(caso.servico));
        TCTe c;
        normal(c);
        c.ide.tpServ = caso.servico;
        const QString xml = gerar(c);
        EXPECT_EQ(xml.contains(u"<infDoc>"_s), caso.infDoc);
        EXPECT_TRUE(filhos(xml, u"infCTeNorm"_s).startsWith(u"infCarga"_s));
    }
}

TEST_F(CTeWConteudo, ListLimits_AllWritten_OneAlertWithTheLimitText)
{
    struct Caso {
        const char *nome;
        std::function<void(TCTe &)> preparar;
        QString tag;
        int escritos;
        QString alerta;
    };
    const Caso casos[] = {
        {"idDocAnt",
         [](TCTe &c) {
             auto *emi = c.infCTeNorm.docAnt.emiDocAnt.New();
             emi->CNPJCPF = kCNPJRecebedor;
             emi->IE = u"ISENTO"_s;
             emi->UF = u"RJ"_s;
             emi->xNome = u"TRANSPORTADORA ANTERIOR"_s;
             for (int i = 0; i < 3; ++i)
                 emi->idDocAnt.New()->idDocAntEle.New()->chCTe = chave(57, 500 + i, kCNPJRecebedor);
         },
         u"idDocAnt"_s, 3,
         u"ID:#351/idDocAnt(Documentos de transporte anterior) - Número de ocorrências maior que o máximo permitido - Máximo 02"_s},
        {"occ",
         [](TCTe &c) {
             for (int i = 0; i < 10; ++i)
                 c.infCTeNorm.rodo.occ.New()->emiOcc = c.infCTeNorm.rodo.occ[0].emiOcc;
         },
         u"occ"_s, 11,
         u"ID:#06/occ(Ordens de Coleta associados) - Número de ocorrências maior que o máximo permitido - Máximo 10"_s},
        {"veic",
         [](TCTe &c) {
             c.infCTe.versao = 2;
             c.infCTeNorm.rodo.lota = ltSim;
             for (int i = 0; i < 5; ++i) {
                 auto *v = c.infCTeNorm.rodo.veic.New();
                 v->RENAVAM = u"123456789"_s;
                 v->placa = u"ABC1234"_s;
                 v->UF = u"SP"_s;
             }
         },
         u"veic"_s, 5, u"ID:#21/veic(Veiculos) - Número de ocorrências maior que o máximo permitido - Máximo 4"_s},
        {"balsa",
         [](TCTe &c) {
             modal(c, Modal::Aquav);
             for (int i = 0; i < 3; ++i)
                 c.infCTeNorm.aquav.balsa.New()->xBalsa = u"BALSA"_s;
         },
         u"balsa"_s, 4,
         u"ID:#07/balsa(Identificador da Balsa) - Número de ocorrências maior que o máximo permitido - Máximo 3"_s},
        {"infCTeMultimodal",
         [](TCTe &c) {
             for (int i = 0; i < 1000; ++i)
                 c.infCTeNorm.infServVinc.infCTeMultimodal.New()->chCTeMultimodal = chave(57, 600 + i);
         },
         u"infCTeMultimodal"_s, 1000,
         u"ID:#389/infCTeMultimodal(Informações do CT-e Multimodal) - Número de ocorrências maior que o máximo "
         u"permitido - Máximo 999"_s},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        TCTe c;
        normal(c);
        caso.preparar(c);
        const QString xml = gerar(c);
        EXPECT_EQ(xml.count(u"<"_s + caso.tag + u'>'), caso.escritos);
        EXPECT_EQ(m_alertas.count(u"Número de ocorrências maior"_s), 1) << m_alertas.toStdString();
        EXPECT_TRUE(m_alertas.contains(caso.alerta)) << m_alertas.toStdString();
    }
}

TEST_F(CTeWConteudo, SharedUnits_ThreeDecimalsFrom400)
{
    const struct {
        double versao;
        const char *qtdRat;
    } casos[] = {{4, "<qtdRat>1.500</qtdRat>"}, {3, "<qtdRat>1.50</qtdRat>"}, {2, "<qtdRat>1.50</qtdRat>"}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.versao);
        TCTe c;
        normal(c, caso.versao);
        const QString xml = gerar(c);
        EXPECT_TRUE(xml.contains(u"<infUnidCarga><tpUnidCarga>1</tpUnidCarga><idUnidCarga>CONT1234</idUnidCarga>"
                                 u"<lacUnidCarga><nLacre>L-001</nLacre></lacUnidCarga>"_s +
                                 QString::fromLatin1(caso.qtdRat) + u"</infUnidCarga>"_s))
            << elemento(xml, u"infNFe"_s).toStdString();
    }
}

TEST_F(CTeWConteudo, Billing_WithOnlyInstalments_HasNoInvoice)
{
    const struct {
        const char *nome;
        QString nFat;
        base::Currency vLiq;
        int duplicatas;
        QString esperado;
    } casos[] = {
        {"nada", {}, {}, 0, {}},
        {"só dup",
         {},
         {},
         1,
         u"<cobr><dup><nDup>001</nDup><dVenc>2027-01-10</dVenc><vDup>150.00</vDup></dup></cobr>"_s},
        {"só fat", {}, moeda("150.00"), 0, u"<cobr><fat><vLiq>150.00</vLiq></fat></cobr>"_s},
        {"fat e dup",
         u"F-1"_s,
         {},
         1,
         u"<cobr><fat><nFat>F-1</nFat></fat><dup><nDup>001</nDup><dVenc>2027-01-10</dVenc><vDup>150.00</vDup></dup></cobr>"_s},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        TCTe c;
        normal(c);
        c.infCTeNorm.cobr.fat.nFat = caso.nFat;
        c.infCTeNorm.cobr.fat.vLiq = caso.vLiq;
        for (int i = 0; i < caso.duplicatas; ++i) {
            auto *d = c.infCTeNorm.cobr.dup.New();
            d->nDup = u"001"_s;
            d->dVenc = QDateTime(QDate(2027, 1, 10), QTime());
            d->vDup = moeda("150.00");
        }
        EXPECT_EQ(elemento(gerar(c), u"cobr"_s), caso.esperado);
    }
}

TEST_F(CTeWConteudo, Substitute_ByVersion)
{
    const QString substituido = chave(57, 900, kCNPJEmitente);
    const QString nfe = chave(55, 901);
    const struct {
        double versao;
        QString refCteAnu;
        QString esperado;
    } casos[] = {
        {4, {}, u"<infCteSub><chCte>"_s + substituido + u"</chCte><indAlteraToma>1</indAlteraToma></infCteSub>"_s},
        {3,
         {},
         u"<infCteSub><chCte>"_s + substituido + u"</chCte><tomaICMS><refNFe>"_s + nfe +
             u"</refNFe></tomaICMS><indAlteraToma>1</indAlteraToma></infCteSub>"_s},
        {3, substituido,
         u"<infCteSub><chCte>"_s + substituido + u"</chCte><refCteAnu>"_s + substituido +
             u"</refCteAnu><indAlteraToma>1</indAlteraToma></infCteSub>"_s},
        {2,
         {},
         u"<infCteSub><chCte>"_s + substituido + u"</chCte><tomaICMS><refNFe>"_s + nfe +
             u"</refNFe></tomaICMS></infCteSub>"_s},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.versao);
        TCTe c;
        normal(c, caso.versao);
        c.ide.tpCTe = tcSubstituto;
        TInfCteSub &sub = c.infCTeNorm.infCteSub;
        sub.chCte = substituido;
        sub.refCteAnu = caso.refCteAnu;
        sub.tomaICMS.refNFe = nfe;
        sub.tomaICMS.refCte = substituido; // the NF-e comes first: never written
        sub.indAlteraToma = dfe::tiSim;
        EXPECT_EQ(elemento(gerar(c), u"infCteSub"_s), caso.esperado);
    }
}

TEST_F(CTeWConteudo, InvalidKeys_RaiseInvalidContentWithTheirDescription)
{
    TCTe c;
    normal(c);
    QString errada = c.infCTeNorm.infDoc.infNFe[0].chave;
    errada[43] = errada[43] == u'0' ? u'1' : u'0';
    c.infCTeNorm.infDoc.infNFe[0].chave = errada;
    auto *emi = c.infCTeNorm.docAnt.emiDocAnt.New();
    emi->CNPJCPF = kCNPJRecebedor;
    emi->IE = u"ISENTO"_s;
    emi->UF = u"RJ"_s;
    emi->xNome = u"TRANSPORTADORA ANTERIOR"_s;
    emi->idDocAnt.New()->idDocAntEle.New()->chCTe = errada;
    gerar(c);
    EXPECT_TRUE(m_alertas.contains(u"ID:#298/chave(Chave de acesso das NF-e referenciadas) - Conteúdo inválido"_s))
        << m_alertas.toStdString();
    EXPECT_TRUE(m_alertas.contains(u"ID:#359/chCTe(Chave de acesso do CT-e referenciado) - Conteúdo inválido"_s))
        << m_alertas.toStdString();
}

// Each bad value adds its own alert to those the document already had under the same option.
TEST_F(CTeWConteudo, RegistrationsStatesAndMunicipalities_Checked)
{
    struct Caso {
        const char *nome;
        std::function<void(TCTe &)> preparar;
        std::function<void(TCTe &)> estragar;
        QString alerta;
    };
    const auto anterior = [](TCTe &c) {
        auto *emi = c.infCTeNorm.docAnt.emiDocAnt.New();
        emi->CNPJCPF = kCNPJRecebedor;
        emi->IE = u"ISENTO"_s;
        emi->UF = u"RJ"_s;
        emi->xNome = u"TRANSPORTADORA ANTERIOR"_s;
        emi->idDocAnt.New()->idDocAntEle.New()->chCTe = chave(57, 700, kCNPJRecebedor);
    };
    const auto nada = [](TCTe &) {};
    const Caso casos[] = {
        {"IE do emissor anterior", anterior, [](TCTe &c) { c.infCTeNorm.docAnt.emiDocAnt[0].IE = u"123"_s; },
         u"ID:#348/IE(Inscrição Estadual) - Conteúdo inválido"_s},
        {"UF do emissor anterior", anterior, [](TCTe &c) { c.infCTeNorm.docAnt.emiDocAnt[0].UF = u"XX"_s; },
         u"ID:#349/UF(Sigla da UF) - Conteúdo inválido"_s},
        {"SUFRAMA da NF-e", nada, [](TCTe &c) { c.infCTeNorm.infDoc.infNFe[0].PIN = u"12345"_s; },
         u"ID:#299/PIN(Inscrição na SUFRAMA) - Conteúdo inválido"_s},
        {"UF da ordem de coleta", nada, [](TCTe &c) { c.infCTeNorm.rodo.occ[0].emiOcc.UF = u"ZZ"_s; },
         u"ID:#14/UF(Sigla da UF) - Conteúdo inválido"_s},
        {"município da ferrovia", [](TCTe &c) { modal(c, Modal::Ferrov); },
         [](TCTe &c) { c.infCTeNorm.ferrov.ferroEnv[0].enderFerro.cMun = 3304558; },
         u"ID:#19/cMun(Código do município) - Conteúdo inválido"_s},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const auto alertasDe = [&](bool estragado) {
            TCTe c;
            normal(c);
            caso.preparar(c);
            if (estragado)
                caso.estragar(c);
            TCTeW w(c);
            w.Opcoes.ValidarInscricoes = true;
            w.GerarXml();
            return w.Gerador.ListaDeAlertas;
        };
        const QStringList antes = alertasDe(false);
        QStringList novos = alertasDe(true);
        novos.removeIf([&](const QString &a) { return antes.contains(a); });
        ASSERT_EQ(novos.size(), 1) << novos.join(u'\n').toStdString();
        EXPECT_TRUE(novos[0].contains(caso.alerta)) << novos[0].toStdString();
    }
}

// --- modal groups ---

TEST_F(CTeWConteudo, Road_ByVersion)
{
    const auto preparar = [](TCTe &c, double versao, TpcteLotacao lota) {
        normal(c, versao);
        TRodo &r = c.infCTeNorm.rodo;
        r.dPrev = QDateTime(QDate(2026, 12, 4), QTime());
        r.lota = lota;
        auto *vale = r.valePed.New();
        vale->CNPJForn = kCNPJRecebedor;
        vale->nCompra = u"VP1"_s;
        vale->vValePed = moeda("12.00");
        auto *v = r.veic.New();
        v->RENAVAM = u"123456789"_s;
        v->placa = u"ABC1234"_s;
        v->UF = u"SP"_s;
        r.lacRodo.New()->nLacre = u"LR1"_s;
        auto *m = r.moto.New();
        m->xNome = u"MOTORISTA"_s;
        m->CPF = kCPFExpedidor;
    };
    {
        TCTe c;
        preparar(c, 4, ltSim);
        EXPECT_EQ(filhos(gerar(c), u"rodo"_s), (QStringList{u"RNTRC"_s, u"occ"_s}));
        EXPECT_EQ(textos(gerar(c), u"RNTRC"_s), QStringList{u"12345678"_s});
    }
    {
        TCTe c;
        preparar(c, 2, ltNao);
        EXPECT_EQ(filhos(gerar(c), u"rodo"_s),
                  (QStringList{u"RNTRC"_s, u"dPrev"_s, u"lota"_s, u"occ"_s, u"valePed"_s, u"lacRodo"_s}));
    }
    {
        TCTe c;
        preparar(c, 2, ltSim);
        EXPECT_EQ(filhos(gerar(c), u"rodo"_s), (QStringList{u"RNTRC"_s, u"dPrev"_s, u"lota"_s, u"occ"_s, u"valePed"_s,
                                                            u"veic"_s, u"lacRodo"_s, u"moto"_s}));
    }
}

TEST_F(CTeWConteudo, AirHandlingCode_TwoDigitsFrom300)
{
    const struct {
        double versao;
        const char *natCarga;
    } casos[] = {
        {4, "<natCarga><xDime>100X100X100</xDime><cInfManu>01</cInfManu></natCarga><tarifa>"},
        {3, "<natCarga><xDime>100X100X100</xDime><cInfManu>01</cInfManu></natCarga><tarifa>"},
        {2, "</tarifa><natCarga><xDime>100X100X100</xDime><cInfManu>1</cInfManu><cIMP>ABC</cIMP></natCarga>"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.versao);
        TCTe c;
        normal(c, caso.versao);
        modal(c, Modal::Aereo);
        c.infCTeNorm.aereo.natCarga.cIMP = u"ABC"_s;
        const QString xml = gerar(c);
        EXPECT_TRUE(xml.contains(QString::fromLatin1(caso.natCarga))) << elemento(xml, u"aereo"_s).toStdString();
        EXPECT_EQ(xml.contains(u"<infTotAP>"_s), caso.versao >= 3);
    }
}

TEST_F(CTeWConteudo, OSRoad_ShortStateRegistration_IsWrittenWithASizeAlert)
{
    TCTe c;
    cteOS(c, false);
    c.infCTeNorm.rodoOS.TAF.clear();
    c.infCTeNorm.rodoOS.NroRegEstadual = u"123"_s;
    const QString xml = gerar(c);
    EXPECT_TRUE(xml.contains(u"<rodoOS><NroRegEstadual>123</NroRegEstadual><veic>"_s)) << xml.toStdString();
    EXPECT_TRUE(m_alertas.contains(
        u"ID:#03/NroRegEstadual(Número do Registro Estadual) - Tamanho menor que o mínimo permitido"_s))
        << m_alertas.toStdString();
}

TEST_F(CTeWConteudo, Rail_ByVersionAndTraffic)
{
    const struct {
        double versao;
        TpcteTipoTrafego trafego;
        QString esperado;
    } casos[] = {
        {3, ttProprio, u"<ferrov><tpTraf>0</tpTraf><fluxo>FLX123</fluxo></ferrov>"_s},
        {4, ttProprio, u"<ferrov><tpTraf>0</tpTraf><fluxo>FLX123</fluxo></ferrov>"_s},
        {2, ttProprio,
         u"<ferrov><tpTraf>0</tpTraf><fluxo>FLX123</fluxo><vFrete>0.00</vFrete><ferroEnv><CNPJ>33444555000181</CNPJ>"_s},
        {3, ttMutuo,
         u"<ferrov><tpTraf>1</tpTraf><trafMut><respFat>1</respFat><ferrEmi>2</ferrEmi><vFrete>1500.00</vFrete>"
         u"<ferroEnv><CNPJ>33444555000181</CNPJ>"_s},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.versao);
        TCTe c;
        normal(c, caso.versao);
        modal(c, Modal::Ferrov);
        c.infCTeNorm.ferrov.tpTraf = caso.trafego;
        const QString xml = elemento(gerar(c), u"ferrov"_s);
        EXPECT_TRUE(xml.startsWith(caso.esperado)) << xml.toStdString();
        EXPECT_EQ(xml.count(u"<ferroEnv>"_s), caso.versao == 2 || caso.trafego == ttMutuo ? 1 : 0);
    }
}

// --- CT-e OS, GTV-e and simplified CT-e ---

TEST_F(CTeWConteudo, OSReferencedDocument_BPeKeyAlone)
{
    TCTe c;
    cteOS(c, false);
    c.infCTeNorm.infDocRef[0].chBPe = chave(63, 77, kCNPJEmitente);
    EXPECT_EQ(elemento(gerar(c), u"infDocRef"_s),
              u"<infDocRef><chBPe>"_s + chave(63, 77, kCNPJEmitente) + u"</chBPe></infDocRef>"_s);
}

// An empty cancelled key is no reference: nothing is written and nothing is raised.
TEST_F(CTeWConteudo, OSValueTransport_EmptyCancelledKey_NotWrittenNoAlert)
{
    TCTe c;
    cteOS(c, true);
    TCTeW w(c);
    EXPECT_TRUE(w.GerarXml()) << alertas(w).toStdString();
    EXPECT_FALSE(escrito(w).contains(u"refCTeCanc"_s));
    EXPECT_FALSE(escrito(w).contains(u"infModal"_s));
    c.infCTeNorm.refCTeCanc = chave(67, 55, kCNPJEmitente);
    EXPECT_TRUE(w.GerarXml()) << alertas(w).toStdString();
    EXPECT_EQ(filhos(escrito(w), u"infCTeNorm"_s),
              (QStringList{u"infServico"_s, u"infDocRef"_s, u"seg"_s, u"refCTeCanc"_s, u"infGTVe"_s}));
}

TEST_F(CTeWConteudo, GTVe_OriginWithoutStreet_NotWritten)
{
    TCTe c;
    gtve(c);
    c.origem.xLgr.clear();
    const QStringList corpo = filhos(gerar(c), u"infCte"_s);
    EXPECT_FALSE(corpo.contains(u"origem"_s));
    EXPECT_TRUE(corpo.contains(u"destino"_s));
    EXPECT_TRUE(corpo.contains(u"detGTV"_s));
}

TEST_F(CTeWConteudo, Simplified_TwoLegsNumbered_RailModalEmpty)
{
    TCTe c;
    simplificado(c);
    const QString xml = gerar(c);
    EXPECT_EQ(xml.count(u"<det nItem=\"1\">"_s), 1);
    EXPECT_EQ(xml.count(u"<det nItem=\"2\">"_s), 1);
    EXPECT_EQ(textos(xml, u"chNFe"_s), (QStringList{chave(55, 200), chave(55, 401)}));
    EXPECT_FALSE(elemento(xml, u"det"_s).contains(u"<chave>"_s));
    EXPECT_EQ(filhos(xml, u"det"_s), (QStringList{u"cMunIni"_s, u"xMunIni"_s, u"cMunFim"_s, u"xMunFim"_s, u"vPrest"_s,
                                                  u"vRec"_s, u"Comp"_s, u"infNFe"_s}));
    EXPECT_TRUE(xml.contains(u"<xNome>PEDAGIO</xNome><vComp>75.00</vComp></Comp><infDocAnt><chCTe>"_s +
                             chave(57, 301, kCNPJRecebedor) + u"</chCTe><tpPrest>2</tpPrest><infNFeTranspParcial>"_s));
    EXPECT_EQ(filhos(xml, u"infCte"_s).mid(3, 7),
              (QStringList{u"toma"_s, u"infCarga"_s, u"det"_s, u"det"_s, u"infModal"_s, u"imp"_s, u"total"_s}));
}

// The rail mode has no group in the simplified CT-e: the group is written empty, as the layout's
// writer always opens it, and the schema's refusal of it is said in an alert.
TEST_F(CTeWConteudo, Simplified_RailModal_EmptyGroupWithAnAlert)
{
    TCTe c;
    simplificado(c, dfe::mdFerroviario);
    TCTeW w(c);
    EXPECT_FALSE(w.GerarXml());
    EXPECT_TRUE(escrito(w).contains(u"<infModal versaoModal=\"4.00\"></infModal>"_s));
    EXPECT_EQ(w.Gerador.ListaDeAlertas.size(), 1);
    EXPECT_TRUE(alertas(w).contains(u"ID:#366/infModal(Modal do CT-e simplificado: rodoviário, aéreo ou aquaviário) - "
                                    u"Conteúdo inválido"_s))
        << alertas(w).toStdString();
    EXPECT_FALSE(esquemas::validar(escrito(w).toUtf8(), esquema(u"cteSimp_v4.00.xsd"_s)).isEmpty());
}

// --- signed 4.00 documents against their schemas ---

class CTeWConteudoAssinado : public CTeWConteudo {
protected:
    const QString senha = u"senha-do-emitente"_s;
    const QByteArray pfx = testsupport::TestCertificateAuthority::instance().issueA1({}, senha);

    QByteArray escreveEAssina(TCTe &c)
    {
        TCTeW w(c);
        EXPECT_TRUE(w.GerarXml()) << alertas(w).toStdString();
        const QByteArray assinado = testsupport::sefaz::assinaDocumento(escrito(w).toUtf8(), pfx, senha);
        c.signature.DigestValue = testsupport::sefaz::valor(assinado, u"DigestValue"_s);
        c.signature.SignatureValue = testsupport::sefaz::valor(assinado, u"SignatureValue"_s);
        c.signature.X509Certificate = testsupport::sefaz::valor(assinado, u"X509Certificate"_s);
        EXPECT_TRUE(w.GerarXml()) << alertas(w).toStdString();
        return escrito(w).toUtf8();
    }

    void confere(const QByteArray &xml, const QString &esquemaDocumento, const QString &esquemaModal,
                 const QString &grupoModal)
    {
        EXPECT_EQ(esquemas::validar(xml, esquema(esquemaDocumento)).join(u'\n').toStdString(), "");
        QString saida;
        EXPECT_EQ(testsupport::verificaComXmlsec(xml, u"infCte"_s, saida), 0) << saida.toStdString();
        if (esquemaModal.isEmpty())
            return;
        // The modal group stands alone in its own schema, in the document's namespace.
        QString modal = elemento(QString::fromUtf8(xml), grupoModal);
        ASSERT_FALSE(modal.isEmpty());
        modal.insert(grupoModal.size() + 1, u" xmlns=\"http://www.portalfiscal.inf.br/cte\""_s);
        EXPECT_EQ(esquemas::validar(modal.toUtf8(), esquema(esquemaModal)).join(u'\n').toStdString(), "");
    }
};

TEST_F(CTeWConteudoAssinado, EachModal_ValidAgainstDocumentAndModalSchemas)
{
    const struct {
        const char *nome;
        Modal modal;
        const char16_t *esquemaModal;
        const char16_t *grupo;
    } casos[] = {
        {"rodo", Modal::Rodo, u"cteModalRodoviario_v4.00.xsd", u"rodo"},
        {"aereo", Modal::Aereo, u"cteModalAereo_v4.00.xsd", u"aereo"},
        {"aquav", Modal::Aquav, u"cteModalAquaviario_v4.00.xsd", u"aquav"},
        {"ferrov", Modal::Ferrov, u"cteModalFerroviario_v4.00.xsd", u"ferrov"},
        {"duto", Modal::Duto, u"cteModalDutoviario_v4.00.xsd", u"duto"},
        {"multimodal", Modal::Multimodal, u"cteMultiModal_v4.00.xsd", u"multimodal"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        TCTe c;
        normal(c);
        modal(c, caso.modal);
        if (caso.modal == Modal::Multimodal)
            c.ide.tpServ = tsMultimodal;
        c.infCTeNorm.infGlobalizado.xObs = u"Conhecimento globalizado de teste"_s;
        confere(escreveEAssina(c), u"cte_v4.00.xsd"_s, QString::fromUtf16(caso.esquemaModal),
                QString::fromUtf16(caso.grupo));
    }
}

TEST_F(CTeWConteudoAssinado, EachKind_ValidAgainstItsSchema)
{
    const struct {
        const char *nome;
        std::function<void(TCTe &)> preparar;
        const char16_t *esquema;
        const char16_t *esquemaModal;
        const char16_t *grupo;
    } casos[] = {
        {"CTeOS-rodoOS", [](TCTe &c) { cteOS(c, false); }, u"cteOS_v4.00.xsd", u"cteModalRodoviarioOS_v4.00.xsd",
         u"rodoOS"},
        {"CTeOS-valores",
         [](TCTe &c) {
             cteOS(c, true);
             c.infCTeNorm.refCTeCanc = chave(67, 55, kCNPJEmitente);
         },
         u"cteOS_v4.00.xsd", nullptr, nullptr},
        {"GTVe", gtve, u"GTVe_v4.00.xsd", nullptr, nullptr},
        {"CTeSimp-rodo", [](TCTe &c) { simplificado(c); }, u"cteSimp_v4.00.xsd", u"cteModalRodoviario_v4.00.xsd",
         u"rodo"},
        {"CTeSimp-aereo", [](TCTe &c) { simplificado(c, dfe::mdAereo); }, u"cteSimp_v4.00.xsd",
         u"cteModalAereo_v4.00.xsd", u"aereo"},
        {"CTeSimp-aquav", [](TCTe &c) { simplificado(c, dfe::mdAquaviario); }, u"cteSimp_v4.00.xsd",
         u"cteModalAquaviario_v4.00.xsd", u"aquav"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        TCTe c;
        caso.preparar(c);
        confere(escreveEAssina(c), QString::fromUtf16(caso.esquema),
                caso.esquemaModal ? QString::fromUtf16(caso.esquemaModal) : QString(),
                caso.grupo ? QString::fromUtf16(caso.grupo) : QString());
    }
}

// --- the 2.00 and 3.00 forms, which have no published schema here ---

TEST_F(CTeWConteudo, OlderLayouts_GoldenTexts)
{
    const struct {
        const char *nome;
        std::function<void(TCTe &)> preparar;
        QString grupo;
        QString esperado;
    } casos[] = {
        {"3.00 air with dangerous goods",
         [](TCTe &c) {
             normal(c, 3);
             modal(c, Modal::Aereo);
         },
         u"infModal"_s,
         u"<infModal versaoModal=\"3.00\"><aereo><nMinu>123456789</nMinu><nOCA>12345678901</nOCA>"
         u"<dPrevAereo>2026-12-05</dPrevAereo><natCarga><xDime>100X100X100</xDime><cInfManu>01</cInfManu></natCarga>"
         u"<tarifa><CL>G</CL><cTar>01</cTar><vTar>85.00</vTar></tarifa><peri><nONU>1203</nONU>"
         u"<qTotEmb>2 CAIXAS</qTotEmb><infTotAP><qTotProd>20</qTotProd><uniAP>3</uniAP></infTotAP></peri></aereo>"
         u"</infModal>"_s},
        {"2.00 waterway",
         [](TCTe &c) {
             normal(c, 2);
             modal(c, Modal::Aquav);
             c.infCTeNorm.aquav.nBooking = u"BK1"_s;
             c.infCTeNorm.aquav.prtEmb = u"SANTOS"_s;
         },
         u"aquav"_s,
         u"<aquav><vPrest>150.00</vPrest><vAFRMM>37.50</vAFRMM><nBooking>BK1</nBooking><xNavio>NAVIO TESTE</xNavio>"
         u"<balsa><xBalsa>BALSA 1</xBalsa></balsa><nViag>123</nViag><direc>N</direc><prtEmb>SANTOS</prtEmb>"
         u"<tpNav>1</tpNav><irin>PP1234</irin><detCont><nCont>MSCU1234567</nCont><lacre><nLacre>LAC1</nLacre></lacre>"
         u"<infDoc><infNFe><chave>"_s +
             chave(55, 124) + u"</chave><unidRat>1.00</unidRat></infNFe></infDoc></detCont></aquav>"_s},
        {"2.00 dangerous goods and insurance in infCTeNorm",
         [](TCTe &c) {
             normal(c, 2);
             auto *s = c.infCTeNorm.seg.New();
             s->respSeg = rsRemetente;
             s->nAver = u"AV9"_s;
             auto *p = c.infCTeNorm.peri.New();
             p->nONU = u"1203"_s;
             p->xNomeAE = u"GASOLINA"_s;
             p->xClaRisco = u"3"_s;
             p->qTotProd = u"20 L"_s;
         },
         u"infCTeNorm"_s,
         {}},
        {"2.00 full-load road",
         [](TCTe &c) {
             normal(c, 2);
             TRodo &r = c.infCTeNorm.rodo;
             r.occ.Clear();
             r.dPrev = QDateTime(QDate(2026, 12, 4), QTime());
             r.lota = ltSim;
             r.CIOT = u"123456789012"_s;
             auto *v = r.veic.New();
             v->RENAVAM = u"123456789"_s;
             v->placa = u"ABC1234"_s;
             v->tara = 8000;
             v->capKG = 20000;
             v->capM3 = 90;
             v->tpProp = tpTerceiro;
             v->tpRod = dfe::trTruck;
             v->tpCar = dfe::tcFechada;
             v->UF = u"SP"_s;
             v->Prop.CNPJCPF = kCPFExpedidor;
             v->Prop.RNTRC = u"ISENTO"_s;
             v->Prop.xNome = u"DONO DO CAMINHAO"_s;
             v->Prop.UF = u"SP"_s;
             auto *m = r.moto.New();
             m->xNome = u"MOTORISTA"_s;
             m->CPF = kCPFExpedidor;
         },
         u"rodo"_s,
         u"<rodo><RNTRC>12345678</RNTRC><dPrev>2026-12-04</dPrev><lota>1</lota><CIOT>123456789012</CIOT><veic>"
         u"<RENAVAM>123456789</RENAVAM><placa>ABC1234</placa><tara>8000</tara><capKG>20000</capKG><capM3>90</capM3>"
         u"<tpProp>T</tpProp><tpVeic>0</tpVeic><tpRod>01</tpRod><tpCar>02</tpCar><UF>SP</UF><prop>"
         u"<CPF>12345678909</CPF><RNTRC>ISENTO</RNTRC><xNome>DONO DO CAMINHAO</xNome><UF>SP</UF><tpProp>0</tpProp>"
         u"</prop></veic><moto><xNome>MOTORISTA</xNome><CPF>12345678909</CPF></moto></rodo>"_s},
        {"2.00 rail with wagons",
         [](TCTe &c) {
             normal(c, 2);
             modal(c, Modal::Ferrov);
             c.infCTeNorm.ferrov.ferroEnv.Clear();
             c.infCTeNorm.ferrov.idTrem = u"TR1"_s;
             c.infCTeNorm.ferrov.vFrete = moeda("900.00");
             auto *vagao = c.infCTeNorm.ferrov.detVag.New();
             vagao->nVag = 12345678;
             vagao->cap = moeda("60");
             vagao->tpVag = u"GDT"_s;
             vagao->pesoR = moeda("55.5");
             vagao->pesoBC = moeda("56");
         },
         u"ferrov"_s,
         u"<ferrov><tpTraf>1</tpTraf><trafMut><respFat>1</respFat><ferrEmi>2</ferrEmi></trafMut><fluxo>FLX123</fluxo>"
         u"<idTrem>TR1</idTrem><vFrete>900.00</vFrete><detVag><nVag>12345678</nVag><cap>60.00</cap><tpVag>GDT</tpVag>"
         u"<pesoR>55.50</pesoR><pesoBC>56.00</pesoBC></detVag></ferrov>"_s},
        {"3.00 multimodal insurance",
         [](TCTe &c) {
             normal(c, 3);
             modal(c, Modal::Multimodal);
         },
         u"multimodal"_s,
         u"<multimodal><COTM>COTM-12345</COTM><indNegociavel>1</indNegociavel><seg><infSeg>"
         u"<xSeg>SEGURADORA TESTE</xSeg><CNPJ>33444555000181</CNPJ></infSeg><nApol>AP-1</nApol><nAver>AV-1</nAver>"
         u"</seg></multimodal>"_s},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        TCTe c;
        caso.preparar(c);
        const QString xml = gerar(c);
        EXPECT_TRUE(bemFormado(xml));
        testsupport::guardaArtefato(u"cte/sem-esquema/"_s + testsupport::nomeDoCaso(u"sem-esquema"_s) + u".xml"_s,
                                    xml.toUtf8());
        if (!caso.esperado.isEmpty()) {
            EXPECT_EQ(elemento(xml, caso.grupo).toStdString(), caso.esperado.toStdString());
        } else {
            EXPECT_EQ(filhos(xml, caso.grupo),
                      (QStringList{u"infCarga"_s, u"infDoc"_s, u"seg"_s, u"infModal"_s, u"peri"_s}));
            EXPECT_TRUE(xml.contains(u"<seg><respSeg>0</respSeg><nAver>AV9</nAver></seg>"_s));
            EXPECT_TRUE(xml.contains(u"<peri><nONU>1203</nONU><xNomeAE>GASOLINA</xNomeAE><xClaRisco>3</xClaRisco>"
                                     u"<qTotProd>20 L</qTotProd></peri>"_s));
        }
    }
}

} // namespace
