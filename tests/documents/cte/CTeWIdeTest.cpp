// The CT-e writer's identification by kind of document and its checks, the takers, contingency,
// a key that cannot be made, the issuer's regime and the options that normalise addresses and
// check registrations.
#include "CTeWTestes.h"

#include "documents/model/UtilNFe.h"

using namespace cte;
using namespace ctetestes;
using namespace Qt::StringLiterals;

namespace {

// Runs the CT-e writer over variations of the complement fixture and compares the XML and the
// alerts with what is expected. Each test fills a TCTe with complemento, changes some fields,
// hands it to a TCTeW and calls GerarXml before reading escrito or alertas. The writer works on
// the caller's document, so later changes to it show at the next GerarXml, and several tests write
// two or three times to compare states. The last test takes the opposite path and reads the XML
// back through the field tables.
class CTeWIde : public FusoDosEstados {};

// Covers what a GTV-e leaves out of ide, the order of its last children, and the two forms of its
// taker: a bare code for a party of the document, or a full third party.
TEST_F(CTeWIde, GTVe_ItsDatesAndTakers)
{
    TCTe c;
    complemento(c);
    c.ide.modelo = 64;
    c.ide.tpCTe = tcGTVe;
    c.ide.tpServ = tsGTV;
    c.ide.dhSaidaOrig = QDateTime(QDate(2026, 12, 1), QTime(11, 0, 0));
    c.ide.dhChegadaDest = QDateTime(QDate(2026, 12, 1), QTime(15, 30, 0));
    c.ide.toma03.Toma = tmDestinatario;
    TCTeW w(c);
    w.GerarXml();
    const QStringList ide = filhos(escrito(w), u"ide"_s);
    EXPECT_FALSE(ide.contains(u"procEmi"_s));
    EXPECT_FALSE(ide.contains(u"cMunIni"_s));
    EXPECT_FALSE(ide.contains(u"retira"_s));
    // Compares the tail of ide from indIEToma to its end, so an extra, missing or reordered child
    // after that point fails.
    EXPECT_EQ(ide.mid(ide.indexOf(u"indIEToma"_s)),
              (QStringList{u"indIEToma"_s, u"dhSaidaOrig"_s, u"dhChegadaDest"_s, u"toma"_s}));
    // The model's time has no offset; the writer adds the -03:00.
    EXPECT_EQ(textos(escrito(w), u"dhSaidaOrig"_s), QStringList{u"2026-12-01T11:00:00-03:00"_s});
    EXPECT_TRUE(elemento(escrito(w), u"ide"_s).contains(u"<toma><toma>3</toma></toma>"_s));
    EXPECT_FALSE(escrito(w).contains(u"<CRT>"_s));

    // toma03 still says tmDestinatario here. Filling toma4 is enough to make the third party take
    // its place in the next write.
    c.ide.toma4.toma = tmOutros;
    c.ide.toma4.xNome = u"TERCEIRO"_s;
    c.ide.toma4.CNPJCPF = kCNPJAutorizado;
    endereco(c.ide.toma4.enderToma, 3550308, u"SAO PAULO"_s, u"SP"_s);
    w.GerarXml();
    const QString terceiro = elemento(escrito(w), u"tomaTerceiro"_s);
    EXPECT_TRUE(terceiro.startsWith(u"<tomaTerceiro><toma>4</toma><CNPJ>55666777000181</CNPJ><xNome>TERCEIRO</xNome>"
                                    u"<enderToma>"_s))
        << terceiro.toStdString();
    // Looks for the doubled tag because tomaTerceiro has a toma child too, and a search for the
    // single tag would find that one.
    EXPECT_FALSE(elemento(escrito(w), u"ide"_s).contains(u"<toma><toma>"_s));
}

TEST_F(CTeWIde, SimplifiedTaker_CodesFirst_HomologationNameAt400)
{
    TCTe c;
    complemento(c);
    c.ide.tpCTe = tcCTeSimp;
    c.toma.Toma = tmDestinatario;
    c.toma.indIEToma = dfe::inNaoContribuinte;
    c.toma.CNPJCPF = kCNPJDestinatario;
    c.toma.xNome = u"TOMADOR SIMPLES"_s;
    endereco(c.toma.enderToma, 3304557, u"RIO DE JANEIRO"_s, u"RJ"_s);
    TCTeW w(c);
    w.GerarXml();
    // One string pins three things: the taker follows emit directly, its codes 3 and 9 come before
    // the CNPJ, and the homologation text replaces the name held in the model.
    EXPECT_TRUE(escrito(w).contains(u"</emit><toma><toma>3</toma><indIEToma>9</indIEToma><CNPJ>44555666000181</CNPJ>"
                                    u"<xNome>CTE EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome>"_s))
        << escrito(w).toStdString();
    // In this kind the indicator is written inside toma, so it must not also appear in ide.
    EXPECT_FALSE(elemento(escrito(w), u"ide"_s).contains(u"indIEToma"_s));
    // The CT-e OS's taker keeps its name and has no codes.
    c.ide.tpCTe = tcNormal;
    c.ide.modelo = 67;
    w.GerarXml();
    // Toma and indIEToma are still set in the model, so a CNPJ right after the opening tag shows
    // that they were left out. The name also shows that the first write did not overwrite the
    // model's.
    EXPECT_TRUE(elemento(escrito(w), u"toma"_s)
                    .startsWith(u"<toma><CNPJ>44555666000181</CNPJ><xNome>TOMADOR SIMPLES</xNome>"_s));
}

TEST_F(CTeWIde, ContingencyFSDA_DateAndReason)
{
    TCTe c;
    complemento(c);
    TCTeW w(c);
    w.GerarXml();
    // A write before contingency is set gives the baseline, so the date found later comes from the
    // change.
    EXPECT_FALSE(escrito(w).contains(u"dhCont"_s));
    c.ide.tpEmis = dfe::teFSDA;
    c.ide.dhCont = QDateTime(QDate(2026, 12, 1), QTime(9, 0, 0));
    c.ide.xJust = u"Falha na comunicacao com a SEFAZ"_s;
    w.GerarXml();
    EXPECT_TRUE(elemento(escrito(w), u"ide"_s)
                    .endsWith(u"</toma3><dhCont>2026-12-01T09:00:00-03:00</dhCont>"
                              u"<xJust>Falha na comunicacao com a SEFAZ</xJust></ide>"_s))
        << elemento(escrito(w), u"ide"_s).toStdString();
    // State (2), year and month (4), CNPJ (14), model (2), series (3) and number (9) fill
    // positions 0 to 33 of the key, so the emission type is at 34.
    EXPECT_EQ(w.ChaveCTe().mid(34, 1), u"5"_s);
    c.infCTe.versao = 2;
    // Below layout 4 the complemented key is given in infCteComp, so it is copied from the
    // fixture's first row; the regime test does the same for layout 3.
    c.infCteComp.chave = c.infCteComp10[0].chCTe;
    w.GerarXml();
    // Layout 2 writes the same moment without the offset.
    EXPECT_EQ(textos(escrito(w), u"dhCont"_s), QStringList{u"2026-12-01T09:00:00"_s});
}

TEST_F(CTeWIde, IdeChecks_ByKind)
{
    // alertas holds the expected identifiers in the order they are raised, which is not numeric:
    // #030 comes before #029.
    struct Caso {
        const char *nome;
        int modelo;
        QStringList alertas;
    };
    const Caso casos[] = {
        {"CT-e", 57, {u"#005/cUF"_s, u"#022/cMunEnv"_s, u"#024/UFEnv"_s, u"#027/cMunIni"_s, u"#030/cMunFim"_s,
                      u"#029/UFIni"_s, u"#032/UFFim"_s}},
        {"CT-e OS", 67, {u"#005/cUF"_s, u"#022/cMunEnv"_s, u"#024/UFEnv"_s}},
    };
    // Both cases get the same wrong values. The CT-e OS expects three alerts, not seven, since its
    // start and end are not reported in ide.
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        TCTe c;
        complemento(c);
        c.ide.modelo = caso.modelo;
        c.ide.cUF = 99;
        // One above São Paulo's 3550308, so the state prefix is right and the municipality does
        // not exist. Further down, lower-case "sp" is wrong as well.
        c.ide.cMunEnv = 3550309;
        c.ide.UFEnv = u"XX"_s;
        c.ide.cMunIni = 1234567;
        c.ide.cMunFim = 7654321;
        c.ide.UFIni = u"sp"_s;
        c.ide.UFFim = u"ZZ"_s;
        // The CT-e OS writes its taker from c.toma, so it gets a name and a CNPJ here.
        c.toma.xNome = u"TOMADOR"_s;
        c.toma.CNPJCPF = kCNPJRemetente;
        TCTeW w(c);
        EXPECT_FALSE(w.GerarXml());
        QStringList invalidos;
        // Keeps the invalid-content alerts raised in ide and cuts each to its identifier: the text
        // after "ID:" up to the first parenthesis, as in "#005/cUF".
        for (const QString &a : w.Gerador.ListaDeAlertas)
            if (a.contains(u"Conteúdo inválido"_s) && a.contains(u"<ide> ID:"_s))
                invalidos << a.section(u"ID:"_s, 1).section(u'(', 0, 0);
        EXPECT_EQ(invalidos, caso.alertas) << alertas(w).toStdString();
    }
}

TEST_F(CTeWIde, KeyPartTooLong_NoKeyAndAnAlert)
{
    TCTe c;
    complemento(c);
    // The key has three digits for the series, so 999 is the highest that fits.
    c.ide.serie = 1000;
    TCTeW w(c);
    EXPECT_FALSE(w.GerarXml());
    // GerarXml writes the Id back into the model; with no key to add, the prefix stands alone.
    EXPECT_EQ(c.infCTe.Id, u"CTe"_s);
    EXPECT_TRUE(alertas(w).contains(u"ID:#002/Id(Chave de acesso) - Não foi possível montar a chave de acesso"_s))
        << alertas(w).toStdString();
}

TEST_F(CTeWIde, IssuerRegime_RequiredFrom400)
{
    TCTe c;
    complemento(c);
    c.Emit.CRT = crtNenhum;
    TCTeW w(c);
    EXPECT_FALSE(w.GerarXml());
    // At layout 4 an unset regime still gives an empty CRT tag, along with the alert checked next.
    EXPECT_TRUE(elemento(escrito(w), u"emit"_s).endsWith(u"</enderEmit><CRT/></emit>"_s));
    EXPECT_TRUE(alertas(w).contains(u"/CRT(Código do Regime Tributário) - Nenhum valor informado"_s));
    c.infCTe.versao = 3;
    c.infCteComp.chave = c.infCteComp10[0].chCTe;
    w.GerarXml();
    // At layout 3 the same unset regime leaves no tag.
    EXPECT_TRUE(elemento(escrito(w), u"emit"_s).endsWith(u"</enderEmit></emit>"_s));
    c.Emit.CRT = crtSimplesNacional;
    c.Emit.IEST = u"12.345"_s;
    w.GerarXml();
    // Punctuation is dropped on writing, so "12.345" comes out as 12345, right after the IE.
    EXPECT_TRUE(elemento(escrito(w), u"emit"_s).contains(u"<IE>123456789110</IE><IEST>12345</IEST>"_s));
    // A regime that is set is written at layout 3 too; there it is optional, not forbidden.
    EXPECT_TRUE(elemento(escrito(w), u"emit"_s).endsWith(u"</enderEmit><CRT>1</CRT></emit>"_s));
}

// With the option, a missing code or name comes from the municipality table; the model keeps
// what it held; without it the address is printed as stored.
TEST_F(CTeWIde, MunicipalityNormalisation_FromTheTable)
{
    TCTe c;
    complemento(c);
    // The three addresses lack different things: recipient and issuer keep the name and lose the
    // code, while the sender keeps the code and loses name and state. The table is thus searched
    // both ways.
    c.dest.enderDest.cMun = 0;
    c.rem.enderReme.xMun.clear();
    c.rem.enderReme.UF.clear();
    c.Emit.enderEmit.cMun = 0;
    TCTeW w(c);
    w.GerarXml();
    // Without the option a zero code is printed as stored, padded to seven digits.
    EXPECT_TRUE(elemento(escrito(w), u"enderDest"_s).contains(u"<cMun>0000000</cMun>"_s));
    w.Opcoes.NormatizarMunicipios = true;
    w.GerarXml();
    EXPECT_TRUE(elemento(escrito(w), u"enderDest"_s).contains(u"<cMun>3304557</cMun><xMun>RIO DE JANEIRO</xMun>"_s));
    // The name comes from the table, so its letter case is left out of the comparison.
    EXPECT_TRUE(elemento(escrito(w), u"enderReme"_s)
                    .contains(u"<cMun>3550308</cMun><xMun>SAO PAULO</xMun>"_s, Qt::CaseInsensitive))
        << elemento(escrito(w), u"enderReme"_s).toStdString();
    EXPECT_TRUE(elemento(escrito(w), u"enderReme"_s).contains(u"<UF>SP</UF>"_s));
    EXPECT_TRUE(elemento(escrito(w), u"enderEmit"_s).contains(u"<cMun>3550308</cMun>"_s));
    // The completed values go to the XML alone; a writer that saved them in the model would fail
    // here.
    EXPECT_EQ(c.dest.enderDest.cMun, 0);
    EXPECT_TRUE(c.rem.enderReme.xMun.isEmpty());
    // The stored code is what the check looks at.
    EXPECT_TRUE(alertas(w).contains(u"ID:#190/cMun(Código IBGE do município) - Conteúdo inválido"_s))
        << alertas(w).toStdString();
}

TEST_F(CTeWIde, RegistrationChecks_OnlyWithTheOption)
{
    TCTe c;
    complemento(c);
    c.dest.IE = u"123"_s;
    c.dest.ISUF = u"123456780"_s;
    TCTeW w(c);
    EXPECT_TRUE(w.GerarXml()) << alertas(w).toStdString();
    // Document and writer stay the same and just the option changes, so the result turning from
    // true to false is due to it.
    w.Opcoes.ValidarInscricoes = true;
    EXPECT_FALSE(w.GerarXml());
    EXPECT_TRUE(alertas(w).contains(u"ID:#181/IE(Inscrição Estadual) - Conteúdo inválido"_s)) << alertas(w).toStdString();
    EXPECT_TRUE(alertas(w).contains(u"ID:#184/ISUF(Inscrição na SUFRAMA) - Conteúdo inválido"_s));
    EXPECT_FALSE(alertas(w).contains(u"ID:#115/IE"_s)); // ISENTO is a registration of its own
}

} // namespace

namespace {

// The tables are the reader's too: what the writer wrote through them reads back through them.
TEST_F(CTeWIde, FieldTables_ReadBackWhatTheyWrote)
{
    TCTe c;
    complemento(c);
    // Outside production the writer can replace a name with the homologation text, as the
    // simplified taker's test shows, and that would not read back as stored.
    c.ide.tpAmb = dfe::taProducao;
    icms(c, dfe::cst20);
    c.imp.ICMSUFFim.vBCUFFim = base::Currency::fromString(u"150.00"_s);
    c.imp.ICMSUFFim.pICMSInter = base::Currency::fromString(u"12.00"_s);
    TCTeW w(c);
    w.GerarXml();
    dfe::TLeitor l;
    l.Arquivo = escrito(w);
    TCTe lido;
    // rCampos is given no group name and depends on the extraction just before it, so each group
    // is extracted first. ASSERT ends the test if one is missing, before fields are read from the
    // wrong place.
    ASSERT_FALSE(l.rExtrai(1, u"ide"_s).isEmpty());
    dfe::rCampos(l, CamposIde(), lido.ide, 4);
    // Compared with the model after the write and not with literals, unlike the number below.
    EXPECT_EQ(lido.ide.cCT, c.ide.cCT);
    EXPECT_EQ(lido.ide.cDV, c.ide.cDV);
    EXPECT_EQ(lido.ide.nCT, 1001);
    EXPECT_EQ(lido.ide.tpCTe, tcComplemento);
    EXPECT_EQ(lido.ide.modal, dfe::mdRodoviario);
    EXPECT_EQ(lido.ide.retira, rtNao);
    EXPECT_EQ(lido.ide.xMunFim, u"RIO DE JANEIRO"_s);
    // Compared as text without the offset, so the time zone attached to the parsed value does not
    // matter.
    EXPECT_EQ(lido.ide.dhEmi.toString(u"yyyy-MM-ddTHH:mm:ss"_s), u"2026-12-01T10:20:30"_s);
    ASSERT_FALSE(l.rExtrai(1, u"emit"_s).isEmpty());
    dfe::rCampos(l, CamposEmit(), lido.Emit, 4);
    EXPECT_EQ(lido.Emit.CRT, crtRegimeNormal);
    EXPECT_EQ(lido.Emit.xFant, u"TRANSTESTE"_s);
    ASSERT_FALSE(l.rExtrai(1, u"rem"_s).isEmpty());
    dfe::rCampos(l, CamposRem(), lido.rem, 4);
    EXPECT_EQ(lido.rem.IE, u"ISENTO"_s);
    EXPECT_EQ(lido.rem.fone, u"1122223333"_s);
    // The address is taken at level 2, nested in the rem group extracted at level 1 above, so it
    // is read before the next level 1 extraction.
    ASSERT_FALSE(l.rExtrai(2, u"enderReme"_s).isEmpty());
    dfe::rCampos(l, CamposEndereco(), lido.rem.enderReme, 4);
    EXPECT_EQ(lido.rem.enderReme.cMun, 3550308);
    EXPECT_EQ(lido.rem.enderReme.cPais, 1058);
    // The group's name follows the CST chosen through icms above; another CST needs another group
    // and table here.
    ASSERT_FALSE(l.rExtrai(1, u"ICMS20"_s).isEmpty());
    dfe::rCampos(l, CamposICMS20(), lido.imp.ICMS.ICMS20, 4);
    EXPECT_EQ(lido.imp.ICMS.ICMS20.CST, dfe::cst20);
    EXPECT_EQ(lido.imp.ICMS.ICMS20.vICMSDeson, base::Currency::fromString(u"1.80"_s));
    EXPECT_EQ(lido.imp.ICMS.ICMS20.cBenef, u"SP800001"_s);
    ASSERT_FALSE(l.rExtrai(1, u"ICMSUFFim"_s).isEmpty());
    dfe::rCampos(l, CamposICMSUFFim(), lido.imp.ICMSUFFim, 4);
    EXPECT_EQ(lido.imp.ICMSUFFim.vBCUFFim, base::Currency::fromString(u"150.00"_s));
    EXPECT_EQ(lido.imp.ICMSUFFim.pICMSInter, base::Currency::fromString(u"12.00"_s));
}

} // namespace
