// The content of the CT-e writer's documents: the normal content with its cargo, documents,
// billing and substitution, every modal group by version, and the groups of the CT-e OS, the GTV-e
// and the simplified CT-e, with the alerts their rules raise.
#include "CTeWConteudoTestes.h"

#include "support/esquemas/EsquemasFiscais.h"

using namespace cte;
using namespace ctetestes;
using namespace Qt::StringLiterals;

namespace {

// --- normal content ---

TEST_F(CTeWConteudo, ServiceKinds_WithoutDocuments_WriteNoInfDoc)
{
    // Subcontracting still carries transported documents; the intermediate and multimodal services
    // do not, even though the model has an NF-e in every row.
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
        // infCarga has to open the content whether or not infDoc follows it.
        EXPECT_TRUE(filhos(xml, u"infCTeNorm"_s).startsWith(u"infCarga"_s));
    }
}

// A service that requires documents and has none still gets its group, opened and closed with
// nothing inside, in its usual place between infCarga and infModal. GerarXml returns false because
// of the alert, but the text is complete and can be read.
TEST_F(CTeWConteudo, ServiceWithDocuments_NoneGiven_EmptyGroupWithAnAlert)
{
    TCTe c;
    normal(c);
    c.infCTeNorm.infDoc.infNFe.Clear();
    TCTeW w(c);
    EXPECT_FALSE(w.GerarXml());
    EXPECT_TRUE(escrito(w).contains(u"</infCarga><infDoc></infDoc><infModal"_s));
    EXPECT_EQ(w.Gerador.ListaDeAlertas.size(), 1);
    EXPECT_TRUE(alertas(w).contains(
        u"ID:#261/infDoc(Informações dos documentos transportados) - Nenhum valor informado"_s))
        << alertas(w).toStdString();
}

// The writer does not cut a list at its limit: every item is written and the excess is reported
// once. Each row goes past a limit in a list whose items are otherwise plausible.
TEST_F(CTeWConteudo, ListLimits_AllWritten_OneAlertWithTheLimitText)
{
    struct Caso {
        const char *nome;
        std::function<void(TCTe &)> preparar;
        QString tag;
        // Total of elements in the text, including any that normal or modal had already put in the
        // list, which is why it can be higher than the number the row adds.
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
             // Three groups against a limit of two. Each has one electronic document with its own
             // key, so the excess is in idDocAnt and not in the documents within it.
             for (int i = 0; i < 3; ++i)
                 emi->idDocAnt.New()->idDocAntEle.New()->chCTe = chave(57, 500 + i, kCNPJRecebedor);
         },
         u"idDocAnt"_s, 3,
         u"ID:#351/idDocAnt(Documentos de transporte anterior) - Número de ocorrências maior que o máximo permitido - Máximo 02"_s},
        {"occ",
         [](TCTe &c) {
             // normal already has one collection order, so ten more make eleven, one over the
             // limit. The new ones copy the first one's issuer.
             for (int i = 0; i < 10; ++i)
                 c.infCTeNorm.rodo.occ.New()->emiOcc = c.infCTeNorm.rodo.occ[0].emiOcc;
         },
         u"occ"_s, 11,
         u"ID:#06/occ(Ordens de Coleta associados) - Número de ocorrências maior que o máximo permitido - Máximo 10"_s},
        {"veic",
         [](TCTe &c) {
             // Vehicles are written in 2.00 with a full load, so both the version and lota are
             // changed from what normal set; in 4.00 the list would not reach the text and no
             // limit would be tested.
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
             // modal already gives one barge; three more make four against a limit of three.
             for (int i = 0; i < 3; ++i)
                 c.infCTeNorm.aquav.balsa.New()->xBalsa = u"BALSA"_s;
         },
         u"balsa"_s, 4,
         u"ID:#07/balsa(Identificador da Balsa) - Número de ocorrências maior que o máximo permitido - Máximo 3"_s},
        {"infCTeMultimodal",
         [](TCTe &c) {
             // One over the limit of 999. Adding i to the number gives each item a different key.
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
        // The closing bracket is part of the searched text, so that counting idDocAnt does not
        // also count idDocAntEle, which begins with the same letters.
        EXPECT_EQ(xml.count(u"<"_s + caso.tag + u'>'), caso.escritos);
        // One alert for the list as a whole, not one per item in excess; m_alertas holds the
        // alerts of the last gerar.
        EXPECT_EQ(m_alertas.count(u"Número de ocorrências maior"_s), 1) << m_alertas.toStdString();
        EXPECT_TRUE(m_alertas.contains(caso.alerta)) << m_alertas.toStdString();
    }
}

// The same apportioned quantity of 1.5 is written as 1.500 in 4.00 and as 1.50 in 3.00 and 2.00,
// while the rest of the cargo unit is the same in all three.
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

// fat and dup are written independently of each other, and cobr exists only if one of them does. A
// zero vLiq counts as not given: with nFat "F-1" and no value, fat holds the number alone.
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
        // In the first row the expected text is empty because there is no cobr to find, so this
        // also tells an absent group from an empty one.
        EXPECT_EQ(elemento(gerar(c), u"cobr"_s), caso.esperado);
    }
}

// The model is filled the same way for every version, apart from refCteAnu, so the differences
// come from the writer's rules: 4.00 leaves tomaICMS out, 3.00 writes either refCteAnu or
// tomaICMS, and 2.00 has no indAlteraToma.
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
        // When this is filled in 3.00 it takes the place of tomaICMS, although tomaICMS below is
        // filled too.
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
    // Index 43 is the last of the key's 44 digits, its check digit. A 0 becomes 1 and anything
    // else becomes 0, so the digit is sure to change while the other 43 stay as they were.
    errada[43] = errada[43] == u'0' ? u'1' : u'0';
    c.infCTeNorm.infDoc.infNFe[0].chave = errada;
    auto *emi = c.infCTeNorm.docAnt.emiDocAnt.New();
    emi->CNPJCPF = kCNPJRecebedor;
    emi->IE = u"ISENTO"_s;
    emi->UF = u"RJ"_s;
    emi->xNome = u"TRANSPORTADORA ANTERIOR"_s;
    // The same bad key is used in a second place, to show that each field reports it under its own
    // ID and description.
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
    // preparar builds the sound document and estragar spoils one value of it. alertas holds what
    // the spoiling adds, in the order in which the writer raises it.
    struct Caso {
        const char *nome;
        std::function<void(TCTe &)> preparar;
        std::function<void(TCTe &)> estragar;
        QStringList alertas;
    };
    // Starts from a registration valid for RJ, so that the rows which spoil the IE or the UF add
    // an alert that was not there before.
    const auto anterior = [](TCTe &c) {
        auto *emi = c.infCTeNorm.docAnt.emiDocAnt.New();
        emi->CNPJCPF = kCNPJRecebedor;
        emi->IE = u"81.281.629"_s; // a valid one of RJ
        emi->UF = u"RJ"_s;
        emi->xNome = u"TRANSPORTADORA ANTERIOR"_s;
        emi->idDocAnt.New()->idDocAntEle.New()->chCTe = chave(57, 700, kCNPJRecebedor);
    };
    // A do-nothing function rather than an empty std::function, which would throw when the loop
    // calls it.
    const auto nada = [](TCTe &) {};
    // The bad values stay close to good ones where that matters: municipality 3304558 is Rio de
    // Janeiro's 3304557 with its last digit changed, and the UF codes have two letters but name no
    // state.
    const Caso casos[] = {
        {"IE do emissor anterior",
         anterior,
         [](TCTe &c) { c.infCTeNorm.docAnt.emiDocAnt[0].IE = u"123"_s; },
         {u"ID:#348/IE(Inscrição Estadual) - Conteúdo inválido"_s}},
        // The IE is checked against that UF too.
        {"UF do emissor anterior",
         anterior,
         [](TCTe &c) { c.infCTeNorm.docAnt.emiDocAnt[0].UF = u"XX"_s; },
         {u"ID:#348/IE(Inscrição Estadual) - Conteúdo inválido"_s, u"ID:#349/UF(Sigla da UF) - Conteúdo inválido"_s}},
        {"tipo anterior fora do 4.00",
         [&](TCTe &c) {
             anterior(c);
             // The paper document is already in the sound version, with a type that 4.00 accepts;
             // estragar changes the type alone, so the new alert can only come from it.
             auto *papel = c.infCTeNorm.docAnt.emiDocAnt[0].idDocAnt[0].idDocAntPap.New();
             papel->tpDoc = daATRE;
             papel->serie = u"1"_s;
             papel->nDoc = u"1"_s;
             papel->dEmi = QDateTime(QDate(2026, 11, 1), QTime());
         },
         [](TCTe &c) { c.infCTeNorm.docAnt.emiDocAnt[0].idDocAnt[0].idDocAntPap[0].tpDoc = daCTRC; },
         {u"ID:#353/tpDoc(Tipo do Documento Fiscal) - Conteúdo inválido"_s}},
        {"emissor anterior isento no 4.00",
         anterior,
         [](TCTe &c) { c.infCTeNorm.docAnt.emiDocAnt[0].IE = u"ISENTO"_s; },
         {u"ID:#348/IE(Inscrição Estadual) - Conteúdo inválido"_s}},
        {"SUFRAMA da NF-e",
         nada,
         [](TCTe &c) { c.infCTeNorm.infDoc.infNFe[0].PIN = u"12345"_s; },
         {u"ID:#299/PIN(Inscrição na SUFRAMA) - Conteúdo inválido"_s}},
        {"UF da ordem de coleta",
         nada,
         [](TCTe &c) { c.infCTeNorm.rodo.occ[0].emiOcc.UF = u"ZZ"_s; },
         {u"ID:#14/UF(Sigla da UF) - Conteúdo inválido"_s}},
        {"município da ferrovia",
         [](TCTe &c) { modal(c, Modal::Ferrov); },
         [](TCTe &c) { c.infCTeNorm.ferrov.ferroEnv[0].enderFerro.cMun = 3304558; },
         {u"ID:#19/cMun(Código do município) - Conteúdo inválido"_s}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Builds the document from nothing on each call, with or without the spoiled value, and
        // returns its alerts. It has its own writer instead of using gerar because an option must
        // be set before writing.
        const auto alertasDe = [&](bool estragado) {
            TCTe c;
            normal(c);
            caso.preparar(c);
            if (estragado)
                caso.estragar(c);
            TCTeW w(c);
            // Turns on the checking of registrations. The base document may raise alerts of its
            // own under it, which is why both versions are written with the option and then
            // compared.
            w.Opcoes.ValidarInscricoes = true;
            w.GerarXml();
            return w.Gerador.ListaDeAlertas;
        };
        const QStringList antes = alertasDe(false);
        QStringList novos = alertasDe(true);
        // Alerts are matched by their whole text, so what remains is what the spoiled value added.
        novos.removeIf([&](const QString &a) { return antes.contains(a); });
        // The sizes must agree before the loop below indexes both lists; if they differ, the
        // ASSERT ends the test.
        ASSERT_EQ(novos.size(), caso.alertas.size()) << novos.join(u'\n').toStdString();
        for (qsizetype i = 0; i < novos.size(); ++i)
            EXPECT_TRUE(novos[i].contains(caso.alertas[i])) << novos[i].toStdString();
    }
}

// --- modal groups ---

TEST_F(CTeWConteudo, Road_ByVersion)
{
    // Fills every road field in all three cases, so an element that does not appear was left out
    // by the version or by lota, not for want of data.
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
        // 4.00 keeps the registration and the collection orders alone, even for a full load.
        EXPECT_EQ(filhos(gerar(c), u"rodo"_s), (QStringList{u"RNTRC"_s, u"occ"_s}));
        EXPECT_EQ(textos(gerar(c), u"RNTRC"_s), QStringList{u"12345678"_s});
    }
    {
        TCTe c;
        // Without a full load, 2.00 leaves out the vehicle and the driver but keeps the toll
        // voucher and the seals.
        preparar(c, 2, ltNao);
        EXPECT_EQ(filhos(gerar(c), u"rodo"_s),
                  (QStringList{u"RNTRC"_s, u"dPrev"_s, u"lota"_s, u"occ"_s, u"valePed"_s, u"lacRodo"_s}));
    }
    {
        TCTe c;
        // With a full load, veic goes before lacRodo and moto after it.
        preparar(c, 2, ltSim);
        EXPECT_EQ(filhos(gerar(c), u"rodo"_s), (QStringList{u"RNTRC"_s, u"dPrev"_s, u"lota"_s, u"occ"_s, u"valePed"_s,
                                                            u"veic"_s, u"lacRodo"_s, u"moto"_s}));
    }
}

// The handling code 1 is padded to 01 from 3.00 on. The group also moves: 2.00 writes natCarga
// after tarifa, the later versions before it.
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
        // Given in every version but written in 2.00 only; in the other rows natCarga closes right
        // after cInfManu.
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
    // With TAF emptied the state registration is the one left to identify the operator, and it
    // opens the group.
    c.infCTeNorm.rodoOS.TAF.clear();
    c.infCTeNorm.rodoOS.NroRegEstadual = u"123"_s;
    const QString xml = gerar(c);
    // A number that is too short is written as it is; the alert is the only sign of it.
    EXPECT_TRUE(xml.contains(u"<rodoOS><NroRegEstadual>123</NroRegEstadual><veic>"_s)) << xml.toStdString();
    EXPECT_TRUE(m_alertas.contains(
        u"ID:#03/NroRegEstadual(Número do Registro Estadual) - Tamanho menor que o mínimo permitido"_s))
        << m_alertas.toStdString();
}

// Expected texts are beginnings, compared with startsWith. With own traffic, 3.00 and 4.00 drop
// trafMut and its railways; 2.00 keeps the railway directly under ferrov, after a freight that is
// written even when it is 0.00.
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
        // Set after modal, which fills the data of mutual traffic. In the own-traffic rows that
        // data is still in the model and must not reach the text.
        c.infCTeNorm.ferrov.tpTraf = caso.trafego;
        const QString xml = elemento(gerar(c), u"ferrov"_s);
        EXPECT_TRUE(xml.startsWith(caso.esperado)) << xml.toStdString();
        // The railway appears in 2.00 for both kinds of traffic, and from 3.00 with mutual traffic
        // only, inside trafMut.
        EXPECT_EQ(xml.count(u"<ferroEnv>"_s), caso.versao == 2 || caso.trafego == ttMutuo ? 1 : 0);
    }
}

// --- CT-e OS, GTV-e and simplified CT-e ---

TEST_F(CTeWConteudo, OSReferencedDocument_BPeKeyAlone)
{
    TCTe c;
    cteOS(c, false);
    // The whole group is compared, so once the BP-e key is there nothing else of the reference may
    // be written beside it.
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
    // The writer works on c itself, so the same writer sees the key on its next GerarXml, and that
    // call writes the document anew. The key then goes between seg and infGTVe.
    c.infCTeNorm.refCTeCanc = chave(67, 55, kCNPJEmitente);
    EXPECT_TRUE(w.GerarXml()) << alertas(w).toStdString();
    EXPECT_EQ(filhos(escrito(w), u"infCTeNorm"_s),
              (QStringList{u"infServico"_s, u"infDocRef"_s, u"seg"_s, u"refCTeCanc"_s, u"infGTVe"_s}));
}

TEST_F(CTeWConteudo, GTVe_OriginWithoutStreet_NotWritten)
{
    TCTe c;
    gtve(c);
    // The street decides whether the address group is written: without it origem is left out
    // whole, though its other fields are still filled, and the groups around it are not affected.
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
    // One key per leg, in the order of the legs. In this form the NF-e key is in chNFe, not in the
    // chave element of the normal content, which the next check confirms.
    EXPECT_EQ(textos(xml, u"chNFe"_s), (QStringList{chave(55, 200), chave(55, 401)}));
    EXPECT_FALSE(elemento(xml, u"det"_s).contains(u"<chave>"_s));
    EXPECT_EQ(filhos(xml, u"det"_s), (QStringList{u"cMunIni"_s, u"xMunIni"_s, u"cMunFim"_s, u"xMunFim"_s, u"vPrest"_s,
                                                  u"vRec"_s, u"Comp"_s, u"infNFe"_s}));
    // The second leg refers to an earlier CT-e instead of listing NF-e directly; tpPrest 2 is
    // followed by the group of partly carried NF-e.
    EXPECT_TRUE(xml.contains(u"<xNome>PEDAGIO</xNome><vComp>75.00</vComp></Comp><infDocAnt><chCTe>"_s +
                             chave(57, 301, kCNPJRecebedor) + u"</chCTe><tpPrest>2</tpPrest><infNFeTranspParcial>"_s));
    // Skips the first three children of infCte and takes the next seven. Both legs come between
    // the cargo and the modal, and the taxes and total follow.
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
    // The schema must refuse this text as well, which shows that the alert agrees with it. If the
    // schema accepted an empty group, the alert would be wrong.
    EXPECT_FALSE(esquemas::validar(escrito(w).toUtf8(), esquema(u"cteSimp_v4.00.xsd"_s)).isEmpty());
}

} // namespace
