// The CT-e writer's rules: the key and its code, roots and versions by model, the wrapper and
// protocol, ide by version, the parties (abroad, IE, homologation names), the ICMS groups by
// situation and version, the destination share and federal taxes, the downloaders, the security
// code's digest, the QR size and the signature options.
#include "CTeWTestes.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "documents/model/UtilNFe.h"
#include "support/TempDir.h"

#include <QProcess>

using namespace cte;
using namespace ctetestes;
using namespace Qt::StringLiterals;

namespace {

// A check digit computed here, apart from the key builder: weights 2 to 9 from the right.
int digitoMod11(const QString &chave43)
{
    // The weight starts at 2 on the last digit and goes back to 2 after 9, so the ninth digit from
    // the right weighs 2 again. The argument must be digits only, because digitValue() gives -1
    // for anything else and would spoil the sum.
    int soma = 0, peso = 2;
    for (qsizetype i = chave43.size() - 1; i >= 0; --i) {
        soma += chave43[i].digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    // Remainders 0 and 1 would give 11 and 10, which do not fit in one digit, so both become 0. A
    // remainder of 4 gives 11 - 4 = 7.
    return resto < 2 ? 0 : 11 - resto;
}

// The fixture adds nothing to its base. Each test builds its own TCTe and TCTeW as locals, so no
// document passes from one test to the next.
class CTeW : public FusoDosEstados {};

TEST_F(CTeW, ZeroCode_DrawsOne_KeyCodeAndDigitAgree)
{
    TCTe c;
    complemento(c);
    // A zero code asks the writer to draw one. The model is expected to hold the drawn value
    // afterwards, which works because the writer refers to the caller's c and not to a copy.
    c.ide.cCT = 0;
    TCTeW w(c);
    w.GerarXml();
    // The key is read after GerarXml(), since the code drawn there is part of it.
    const QString chave = w.ChaveCTe();
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(c.infCTe.Id, u"CTe"_s + chave);
    EXPECT_NE(c.ide.cCT, 0);
    // Characters 35 to 42 of the key are the code, padded with zeros to eight digits. The key, the
    // model and the cCT element must agree, or the number printed in the document would contradict
    // its own Id.
    EXPECT_EQ(chave.mid(35, 8), dfe::IntToStrZero(c.ide.cCT, 8));
    EXPECT_EQ(textos(escrito(w), u"cCT"_s), QStringList{chave.mid(35, 8)});
    EXPECT_EQ(c.ide.cDV, chave.right(1).toInt());
    EXPECT_EQ(textos(escrito(w), u"cDV"_s), QStringList{chave.right(1)});
    // The digit is worked out from the first 43 characters by the local function, so an error in
    // the key builder's own sum cannot hide itself.
    EXPECT_EQ(digitoMod11(chave.left(43)), c.ide.cDV);
    // The parts of the key are the document's own fields.
    EXPECT_EQ(chave.left(20), u"35261211222333000181"_s);
    // Read in pieces this is model 57, series 001, number 000001001 and emission type 1. With the
    // 20 characters before it, the 8 of the code and the check digit it makes 44.
    EXPECT_EQ(chave.mid(20, 15), u"570010000010011"_s);
}

TEST_F(CTeW, RootsVersionsAndBodyByModel)
{
    struct Caso {
        const char *nome;
        int modelo;
        TpcteTipoCTe tipo;
        // Only the start of the text is compared. Where it stops after Id="CTe the key would
        // follow, and that varies with the document.
        const char *abertura;
        // The exact children of infCte in their order, so an extra, missing or misplaced group
        // fails the row.
        QStringList corpo;
    };
    const Caso casos[] = {
        {"CTe", 57, tcComplemento, "<CTe xmlns=\"http://www.portalfiscal.inf.br/cte\"><infCte versao=\"4.00\" Id=\"CTe",
         {u"ide"_s, u"compl"_s, u"emit"_s, u"rem"_s, u"exped"_s, u"receb"_s, u"dest"_s, u"vPrest"_s, u"imp"_s,
          u"infCteComp"_s, u"autXML"_s, u"infRespTec"_s}},
        {"CTeOS", 67, tcComplemento,
         "<CTeOS xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><infCte versao=\"4.00\" Id=\"CTe",
         {u"ide"_s, u"compl"_s, u"emit"_s, u"toma"_s, u"vPrest"_s, u"imp"_s, u"infCteComp"_s, u"autXML"_s,
          u"infRespTec"_s}},
        {"GTVe", 64, tcGTVe, "<GTVe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><infCte versao=\"4.00\"",
         {u"ide"_s, u"compl"_s, u"emit"_s, u"rem"_s, u"dest"_s, u"detGTV"_s, u"autXML"_s, u"infRespTec"_s}},
        {"CTeSimp", 57, tcCTeSimp, "<CTeSimp xmlns=\"http://www.portalfiscal.inf.br/cte\"><infCte versao=\"4.00\"",
         {u"ide"_s, u"compl"_s, u"emit"_s, u"toma"_s, u"infCarga"_s, u"infModal"_s, u"imp"_s, u"total"_s,
          u"autXML"_s, u"infRespTec"_s}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        TCTe c;
        complemento(c);
        // Model and type choose the root together: CTe and CTeSimp are both model 57 and differ
        // only by tcCTeSimp.
        c.ide.modelo = caso.modelo;
        c.ide.tpCTe = caso.tipo;
        // The taker is filled for every row, though only the CTeOS and CTeSimp lists expect a toma
        // group. The other two rows thereby show that a filled taker is not written there.
        c.toma.xNome = u"TOMADOR"_s;
        c.toma.CNPJCPF = kCNPJRemetente;
        TCTeW w(c);
        w.GerarXml();
        EXPECT_TRUE(escrito(w).startsWith(QString::fromUtf8(caso.abertura))) << escrito(w).left(160).toStdString();
        EXPECT_EQ(filhos(escrito(w), u"infCte"_s), caso.corpo);
        EXPECT_TRUE(bemFormado(escrito(w)));
    }
}

TEST_F(CTeW, Protocol_OnlyWithANumber_WrapsTheRootAndFollowsIt)
{
    TCTe c;
    complemento(c);
    // Spaces alone count as no protocol number, so the root stays bare.
    c.procCTe.nProt = u"   "_s;
    TCTeW w(c);
    w.GerarXml();
    EXPECT_TRUE(escrito(w).startsWith(u"<CTe "_s));
    EXPECT_FALSE(escrito(w).contains(u"protCTe"_s));

    c.procCTe.nProt = u"135260000012345"_s;
    c.procCTe.tpAmb = dfe::taHomologacao;
    c.procCTe.verAplic = u"SP-CTe"_s;
    // The key comes from the first GerarXml() above, so that run has to stay before this line. The
    // second run uses the same writer and replaces the text instead of adding to it.
    c.procCTe.chCTe = w.ChaveCTe();
    c.procCTe.dhRecbto = QDateTime(QDate(2026, 12, 1), QTime(10, 21, 0));
    c.procCTe.digVal = u"abc="_s;
    c.procCTe.cStat = 100;
    // The angle brackets and the ampersand are there to check escaping; they must come out as
    // &lt;, &gt; and &amp;.
    c.procCTe.xMotivo = u"Autorizado o uso do CT-e <teste> & cia"_s;
    c.procCTe.Id = u"CTe135260000012345"_s;
    w.GerarXml();
    EXPECT_TRUE(escrito(w).startsWith(u"<cteProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/cte\"><CTe "_s));
    // The ending is compared to the last tag, which fixes the order of the protocol fields, the
    // -03:00 offset added to the receipt time, and the absence of infFisco while cMsg and xMsg are
    // unset.
    EXPECT_TRUE(escrito(w).endsWith(
        u"</CTe><protCTe versao=\"4.00\"><infProt Id=\"CTe135260000012345\"><tpAmb>2</tpAmb><verAplic>SP-CTe</verAplic>"
        u"<chCTe>"_s + w.ChaveCTe() +
        u"</chCTe><dhRecbto>2026-12-01T10:21:00-03:00</dhRecbto><nProt>135260000012345</nProt><digVal>abc=</digVal>"
        u"<cStat>100</cStat><xMotivo>Autorizado o uso do CT-e &lt;teste&gt; &amp; cia</xMotivo></infProt></protCTe>"
        u"</cteProc>"_s))
        << escrito(w).right(500).toStdString();
    EXPECT_TRUE(bemFormado(escrito(w)));
    // The message from the tax office goes beside infProt, after it closes and before protCTe
    // does, not inside it.
    c.procCTe.cMsg = 7;
    c.procCTe.xMsg = u"Mensagem"_s;
    w.GerarXml();
    EXPECT_TRUE(escrito(w).contains(u"</infProt><infFisco><cMsg>7</cMsg><xMsg>Mensagem</xMsg></infFisco></protCTe>"_s));
}

TEST_F(CTeW, IdeByVersion)
{
    struct Caso {
        double versao;
        // Tag names expected among the direct children of ide, and names that must not be there.
        // The taker group changes from toma03 to toma3, and forPag gives way to indIEToma, between
        // 2.00 and 3.00.
        QStringList presentes, ausentes;
        // Version 2.00 writes the issue time without an offset; 3.00 and 4.00 add -03:00 to the
        // same moment.
        QString dhEmi;
    };
    const Caso casos[] = {
        {2, {u"forPag"_s, u"toma03"_s}, {u"indIEToma"_s, u"toma3"_s}, u"2026-12-01T10:20:30"_s},
        {3, {u"toma3"_s, u"indIEToma"_s}, {u"forPag"_s, u"toma03"_s}, u"2026-12-01T10:20:30-03:00"_s},
        {4, {u"toma3"_s, u"indIEToma"_s}, {u"forPag"_s, u"toma03"_s}, u"2026-12-01T10:20:30-03:00"_s},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.versao);
        TCTe c;
        complemento(c);
        c.infCTe.versao = caso.versao;
        // Layouts before 4.00 take the complemented key from the single infCteComp, while 4.00
        // takes it from the infCteComp10 list. Copying it gives every row a key to write.
        c.infCteComp.chave = c.infCteComp10[0].chCTe;
        TCTeW w(c);
        w.GerarXml();
        const QStringList ide = filhos(escrito(w), u"ide"_s);
        for (const QString &t : caso.presentes)
            EXPECT_TRUE(ide.contains(t)) << t.toStdString();
        for (const QString &t : caso.ausentes)
            EXPECT_FALSE(ide.contains(t)) << t.toStdString();
        EXPECT_EQ(textos(escrito(w), u"dhEmi"_s), QStringList{caso.dhEmi});
        // Exactly six elements stand between tpServ and retira, the start and end municipalities
        // of the route with their states. An element slipped in or lost there shifts the distance.
        EXPECT_EQ(ide.indexOf(u"tpServ"_s) + 7, ide.indexOf(u"retira"_s));
    }
    // A globalised CT-e of 3.00 on says so; the CT-e OS has no route checks and an optional route.
    TCTe c;
    complemento(c);
    c.ide.indGlobalizado = dfe::tiSim;
    TCTeW w(c);
    w.GerarXml();
    EXPECT_EQ(textos(escrito(w), u"indGlobalizado"_s), QStringList{u"1"_s});
    // The same model becomes a CT-e OS with its start municipality emptied. No cMunIni is written
    // and none is complained about, and indGlobalizado disappears although the field is still set.
    c.ide.modelo = 67;
    c.ide.cMunIni = 0;
    c.ide.xMunIni.clear();
    c.ide.UFIni.clear();
    c.toma.xNome = u"TOMADOR"_s;
    c.toma.CNPJCPF = kCNPJRemetente;
    // The taker gets a full address here as well, as the CT-e OS writes its taker in a toma group
    // of its own.
    endereco(c.toma.enderToma, 3550308, u"SAO PAULO"_s, u"SP"_s);
    w.GerarXml();
    EXPECT_FALSE(escrito(w).contains(u"cMunIni"_s));
    EXPECT_FALSE(escrito(w).contains(u"indGlobalizado"_s));
    EXPECT_FALSE(alertas(w).contains(u"cMunIni"_s)) << alertas(w).toStdString();
}

TEST_F(CTeW, TwentySixRouteStates_AllWritten_OneLimitAlert)
{
    TCTe c;
    complemento(c);
    c.ide.modelo = 67;
    c.toma.xNome = u"TOMADOR"_s;
    c.toma.CNPJCPF = kCNPJRemetente;
    endereco(c.toma.enderToma, 3550308, u"SAO PAULO"_s, u"SP"_s);
    // One more than the limit of 25. The state is repeated on purpose-neutral ground: the single
    // alert expected below also shows that duplicates raise none.
    for (int i = 0; i < 26; ++i)
        c.ide.infPercurso.New()->UFPer = u"MG"_s;
    TCTeW w(c);
    // False means that there are alerts, not that nothing was written: all 26 groups are still in
    // the text.
    EXPECT_FALSE(w.GerarXml());
    EXPECT_EQ(escrito(w).count(u"<infPercurso>"_s), 26);
    EXPECT_EQ(w.Gerador.ListaDeAlertas.size(), 1) << alertas(w).toStdString();
    EXPECT_TRUE(alertas(w).contains(
        u"ID:#023/infPercurso() - Número de ocorrências maior que o máximo permitido - Máximo 25"_s));
}

TEST_F(CTeW, PartyAbroad_ZerosAndExterior_IssuerNever)
{
    TCTe c;
    complemento(c);
    // The last argument is the country. Any code but Brazil's 1058 makes the party foreign, here
    // while its municipality and state are still those of São Paulo.
    endereco(c.rem.enderReme, 3550308, u"SAO PAULO"_s, u"SP"_s, 1600);
    c.rem.enderReme.xPais = u"CHINA"_s;
    c.Emit.enderEmit.UF = u"SP"_s;
    TCTeW w(c);
    w.GerarXml();
    const QString rem = elemento(escrito(w), u"rem"_s);
    // A foreign party has no Brazilian number, so fourteen zeros stand in place of the one in the
    // model.
    EXPECT_TRUE(rem.startsWith(u"<rem><CNPJ>00000000000000</CNPJ>"_s)) << rem.toStdString();
    // Municipality, its name and the state are replaced by the values for abroad, while the postal
    // code and the country go out as filled in.
    EXPECT_TRUE(rem.contains(u"<cMun>9999999</cMun><xMun>EXTERIOR</xMun><CEP>01310100</CEP><UF>EX</UF>"
                             u"<cPais>1600</cPais><xPais>CHINA</xPais>"_s))
        << rem.toStdString();
    // The model keeps what it held; a party without a country is told it is in Brazil.
    EXPECT_EQ(c.rem.enderReme.cMun, 3550308);
    EXPECT_EQ(c.rem.enderReme.UF, u"SP"_s);
    EXPECT_EQ(c.dest.enderDest.cPais, 1058);
    EXPECT_TRUE(elemento(escrito(w), u"enderEmit"_s).contains(u"<cMun>3550308</cMun><xMun>SAO PAULO</xMun>"_s));
}

TEST_F(CTeW, StateRegistration_IsentoKept_DotsDropped_EmptyLeftOut)
{
    TCTe c;
    complemento(c);
    TCTeW w(c);
    w.GerarXml();
    EXPECT_TRUE(elemento(escrito(w), u"rem"_s).contains(u"<IE>ISENTO</IE>"_s));
    EXPECT_TRUE(elemento(escrito(w), u"dest"_s).contains(u"<IE>12345678</IE>"_s));
    // The search text has no closing bracket, so that an empty <IE/> would be caught as well as a
    // filled element.
    EXPECT_FALSE(elemento(escrito(w), u"receb"_s).contains(u"<IE"_s));
    EXPECT_TRUE(elemento(escrito(w), u"emit"_s).contains(u"<IE>123456789110</IE>"_s));
}

TEST_F(CTeW, HomologationNamesBy300And400)
{
    // The two texts differ only in the hyphen, CT-E up to 3.00 and CTE in 4.00.
    const QString v3 = u"CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"_s;
    const QString v4 = u"CTE EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"_s;
    for (const double versao : {3.0, 4.0}) {
        SCOPED_TRACE(versao);
        TCTe c;
        complemento(c);
        c.infCTe.versao = versao;
        // Filling toma4 makes another party the taker, so toma4 is written in place of toma3.
        c.ide.toma4.xNome = u"OUTRO TOMADOR"_s;
        c.ide.toma4.CNPJCPF = kCNPJAutorizado;
        endereco(c.ide.toma4.enderToma, 3550308, u"SAO PAULO"_s, u"SP"_s);
        TCTeW w(c);
        w.GerarXml();
        const QString nome = versao == 4 ? v4 : v3;
        // The four parties of the transport get the test-environment text. The issuer and the
        // taker in toma4 keep their own names, as the next two checks show.
        for (const QString &grupo : {u"rem"_s, u"exped"_s, u"receb"_s, u"dest"_s})
            EXPECT_TRUE(elemento(escrito(w), grupo).contains(u"<xNome>"_s + nome + u"</xNome>"_s)) << grupo.toStdString();
        EXPECT_TRUE(elemento(escrito(w), u"emit"_s).contains(u"<xNome>TRANSPORTES TESTE LTDA</xNome>"_s));
        EXPECT_TRUE(elemento(escrito(w), u"toma4"_s).contains(u"<xNome>OUTRO TOMADOR</xNome>"_s));
        EXPECT_FALSE(escrito(w).contains(u"toma3"_s));
        // The text is put in while writing; the model still holds the real name, so the same
        // document can later be written for production.
        EXPECT_EQ(c.dest.xNome, u"DESTINATARIO LTDA"_s);
    }
    TCTe c;
    complemento(c);
    c.ide.tpAmb = dfe::taProducao;
    TCTeW w(c);
    w.GerarXml();
    EXPECT_TRUE(elemento(escrito(w), u"dest"_s).contains(u"<xNome>DESTINATARIO LTDA</xNome>"_s));
}

TEST_F(CTeW, PartyPresence_DestNeedsNumberOrName_TakerIEIsEnough)
{
    TCTe c;
    complemento(c);
    c.dest = TDest{};
    // A state registration alone does not make a recipient: without a number or a name the whole
    // dest group is left out.
    c.dest.IE = u"123456"_s;
    TCTeW w(c);
    w.GerarXml();
    EXPECT_FALSE(escrito(w).contains(u"<dest>"_s));
    c.ide.modelo = 67;
    c.toma = TToma{};
    // The taker of a CT-e OS is judged differently. The registration alone is enough, and the
    // group then carries a zero CNPJ and an empty name.
    c.toma.IE = u"123456"_s;
    w.GerarXml();
    const QString toma = elemento(escrito(w), u"toma"_s);
    EXPECT_TRUE(toma.startsWith(u"<toma><CNPJ>00000000000000</CNPJ><IE>123456</IE><xNome/>"_s)) << toma.toStdString();
}

// One row per situation and layout: the group written and the elements it holds.
TEST_F(CTeW, ICMSGroupsBySituationAndVersion)
{
    struct Caso {
        const char *nome;
        dfe::TpcnCSTIcms situ;
        double versao;
        // Marks the rows that expect vICMSDeson and cBenef in the group.
        bool desoneracao;
        QString grupo;
    };
    // The amounts follow from a base of 150.00 at 12%, which is 18.00. With a reduction of 10% the
    // base is 135.00 and the tax 16.20, and the 1.80 given up is the relief. Row 90 reduces by 5%:
    // 142.50 and 17.10. Situations 40, 41 and 51 share ICMS45, the simplified regime has a CST
    // only from 3.00 on, and a situation without a group leaves ICMS empty.
    const Caso casos[] = {
        {"00", dfe::cst00, 4, false, u"<ICMS00><CST>00</CST><vBC>150.00</vBC><pICMS>12.00</pICMS><vICMS>18.00</vICMS></ICMS00>"_s},
        {"20", dfe::cst20, 4, true,
         u"<ICMS20><CST>20</CST><pRedBC>10.00</pRedBC><vBC>135.00</vBC><pICMS>12.00</pICMS><vICMS>16.20</vICMS>"
         u"<vICMSDeson>1.80</vICMSDeson><cBenef>SP800001</cBenef></ICMS20>"_s},
        {"41 sem desoneração", dfe::cst41, 4, false, u"<ICMS45><CST>41</CST></ICMS45>"_s},
        {"40 com desoneração", dfe::cst40, 4, true,
         u"<ICMS45><CST>40</CST><vICMSDeson>2.00</vICMSDeson><cBenef>SP800001</cBenef></ICMS45>"_s},
        {"51", dfe::cst51, 4, false, u"<ICMS45><CST>51</CST></ICMS45>"_s},
        {"60", dfe::cst60, 4, false,
         u"<ICMS60><CST>60</CST><vBCSTRet>150.00</vBCSTRet><vICMSSTRet>18.00</vICMSSTRet><pICMSSTRet>12.00</pICMSSTRet>"
         u"<vCred>1.00</vCred></ICMS60>"_s},
        {"90", dfe::cst90, 4, false,
         u"<ICMS90><CST>90</CST><pRedBC>5.00</pRedBC><vBC>142.50</vBC><pICMS>12.00</pICMS><vICMS>17.10</vICMS></ICMS90>"_s},
        {"outra UF", dfe::cstICMSOutraUF, 4, false,
         u"<ICMSOutraUF><CST>90</CST><vBCOutraUF>150.00</vBCOutraUF><pICMSOutraUF>12.00</pICMSOutraUF>"
         u"<vICMSOutraUF>18.00</vICMSOutraUF></ICMSOutraUF>"_s},
        {"SN 4.00", dfe::cstICMSSN, 4, false, u"<ICMSSN><CST>90</CST><indSN>1</indSN></ICMSSN>"_s},
        {"SN 3.00", dfe::cstICMSSN, 3, false, u"<ICMSSN><CST>90</CST><indSN>1</indSN></ICMSSN>"_s},
        {"SN 2.00", dfe::cstICMSSN, 2, false, u"<ICMSSN><indSN>1</indSN></ICMSSN>"_s},
        {"sem grupo", dfe::cst10, 4, false, u""_s},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        TCTe c;
        complemento(c);
        c.infCTe.versao = caso.versao;
        c.infCteComp.chave = c.infCteComp10[0].chCTe;
        icms(c, caso.situ);
        // ICMS45 serves several situations and keeps its own CST, so it has to be set along with
        // the one that selects the group.
        c.imp.ICMS.ICMS45.CST = caso.situ;
        // Only row 40 gets in here. Row 20 has its relief inside ICMS20, and filling ICMS45 would
        // do nothing for it.
        if (caso.desoneracao && caso.situ != dfe::cst20) {
            c.imp.ICMS.ICMS45.vICMSDeson = base::Currency::fromString(u"2.00"_s);
            c.imp.ICMS.ICMS45.cBenef = u"SP800001"_s;
        }
        TCTeW w(c);
        w.GerarXml();
        // The whole ICMS element is compared, so a second group beside the expected one would fail
        // too.
        EXPECT_EQ(elemento(escrito(w), u"ICMS"_s), u"<ICMS>"_s + caso.grupo + u"</ICMS>"_s);
    }
}

TEST_F(CTeW, ComponentsWithoutValueLeftOut)
{
    TCTe c;
    complemento(c);
    // The components that came with the sample document are removed, so that the two added below
    // are the only ones.
    c.vPrest.Comp.Clear();
    // This component has a name but keeps a zero value, which is what leaves it out. The other has
    // the same name, so the name cannot be the reason.
    auto *zero = c.vPrest.Comp.New();
    zero->xNome = u"FRETE"_s;
    auto *valor = c.vPrest.Comp.New();
    valor->xNome = u"FRETE"_s;
    valor->vComp = base::Currency::fromString(u"10.5"_s);
    TCTeW w(c);
    w.GerarXml();
    EXPECT_EQ(elemento(escrito(w), u"vPrest"_s),
              u"<vPrest><vTPrest>150.00</vTPrest><vRec>150.00</vRec><Comp><xNome>FRETE</xNome><vComp>10.50</vComp>"
              u"</Comp></vPrest>"_s);
}

TEST_F(CTeW, DestinationShare_InterstateNonTaxpayer_SevenZeros)
{
    TCTe c;
    complemento(c);
    TCTeW w(c);
    w.GerarXml();
    EXPECT_FALSE(escrito(w).contains(u"ICMSUFFim"_s));
    c.imp.ICMSUFFim.pICMSInter = base::Currency::fromString(u"12"_s); // alone it makes no group
    w.GerarXml();
    EXPECT_FALSE(escrito(w).contains(u"ICMSUFFim"_s));
    // The rate from the step before is cleared. Otherwise pICMSInter would be written as 12.00 and
    // the zeros would not show the rule.
    c.imp.ICMSUFFim = {};
    // A taker who does not pay ICMS, on a route between states, makes the group compulsory. All
    // seven values are then written even though each is zero.
    c.ide.indIEToma = dfe::inNaoContribuinte;
    w.GerarXml();
    EXPECT_EQ(elemento(escrito(w), u"ICMSUFFim"_s),
              u"<ICMSUFFim><vBCUFFim>0.00</vBCUFFim><pFCPUFFim>0.00</pFCPUFFim><pICMSUFFim>0.00</pICMSUFFim>"
              u"<pICMSInter>0.00</pICMSInter><vFCPUFFim>0.00</vFCPUFFim><vICMSUFFim>0.00</vICMSUFFim>"
              u"<vICMSUFIni>0.00</vICMSUFIni></ICMSUFFim>"_s);
}

TEST_F(CTeW, FederalTaxes_PassengerServiceOwesINSS)
{
    struct Caso {
        const char *nome;
        TpcteTipoServico servico;
        QString tomador;
        int pais;
        QString grupo;
    };
    // Passenger transport and excess baggage need vINSS, even at zero, when the taker has a CNPJ
    // or is abroad. A person with a CPF in Brazil does not bring it in, nor does a normal service
    // for a company.
    const Caso casos[] = {
        {"passageiros, CNPJ", tsTranspPessoas, kCNPJRemetente, 1058, u"<infTribFed><vINSS>0.00</vINSS></infTribFed>"_s},
        {"bagagem, CNPJ", tsExcessoBagagem, kCNPJRemetente, 1058, u"<infTribFed><vINSS>0.00</vINSS></infTribFed>"_s},
        {"passageiros, CPF no Brasil", tsTranspPessoas, kCPFExpedidor, 1058, u""_s},
        {"passageiros, exterior", tsTranspPessoas, kCPFExpedidor, 1600, u"<infTribFed><vINSS>0.00</vINSS></infTribFed>"_s},
        {"normal", tsNormal, kCNPJRemetente, 1058, u""_s},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        TCTe c;
        complemento(c);
        c.ide.modelo = 67;
        c.ide.tpServ = caso.servico;
        c.toma.xNome = u"TOMADOR"_s;
        c.toma.CNPJCPF = caso.tomador;
        endereco(c.toma.enderToma, 3550308, u"SAO PAULO"_s, u"SP"_s, caso.pais);
        TCTeW w(c);
        w.GerarXml();
        // An empty expectation means that the element is not in the document.
        EXPECT_EQ(elemento(escrito(w), u"infTribFed"_s), caso.grupo);
    }
    // Any federal value makes the group, with what is filled.
    TCTe c;
    complemento(c);
    c.ide.modelo = 67;
    c.toma.xNome = u"TOMADOR"_s;
    // Here the service asks for nothing. One filled value is enough to open the group, and vINSS
    // is not added beside it.
    c.imp.infTribFed.vCSLL = base::Currency::fromString(u"1.5"_s);
    TCTeW w(c);
    w.GerarXml();
    EXPECT_EQ(elemento(escrito(w), u"infTribFed"_s), u"<infTribFed><vCSLL>1.50</vCSLL></infTribFed>"_s);
    c.ide.modelo = 57; // the CT-e has none
    w.GerarXml();
    EXPECT_FALSE(escrito(w).contains(u"infTribFed"_s));
}

TEST_F(CTeW, Downloaders_PartiesPrunedFromTheModel_ShortNumberPaddedWithAlert)
{
    TCTe c;
    complemento(c);
    // This is the number of the expediter, with a leading space. It must still be recognised as a
    // party to the document, which may not also be listed as a downloader.
    c.autXML.New()->CNPJCPF = u" "_s + kCPFExpedidor;
    c.autXML.New()->CNPJCPF = u"123"_s;
    TCTeW w(c);
    w.GerarXml();
    // GerarXml() removes the entry from the model itself. One came with the sample, two were added
    // and one was pruned, which leaves two; code that holds an index into autXML across the call
    // would be off.
    ASSERT_EQ(c.autXML.Count(), 2);
    EXPECT_EQ(c.autXML[0].CNPJCPF, kCNPJAutorizado);
    // Three digits are padded to the eleven of a CPF and written, with the alert as the only sign
    // of trouble. The last CPF is taken because the parties write theirs earlier in the document.
    EXPECT_EQ(textos(escrito(w), u"CPF"_s).last(), u"00000000123"_s);
    EXPECT_EQ(escrito(w).count(u"<autXML>"_s), 2);
    EXPECT_TRUE(alertas(w).contains(u"ID:#417/CPF(CPF) - Conteúdo inválido"_s)) << alertas(w).toStdString();
    // Ten more on top of the two left make twelve, past the limit of ten.
    for (int i = 0; i < 10; ++i)
        c.autXML.New()->CNPJCPF = kCNPJAutorizado;
    w.GerarXml();
    EXPECT_TRUE(alertas(w).contains(u"ID:#415/autXML(Autorizados para download do XML do DF-e) - Número de "
                                    u"ocorrências maior que o máximo permitido - Máximo 10"_s));
}

TEST_F(CTeW, EmptyDownloader_EqualsAnEmptyParty_Pruned)
{
    TCTe c;
    complemento(c);
    c.ide.modelo = 64;
    c.ide.tpCTe = tcGTVe;
    c.autXML.New()->CNPJCPF = QString();
    TCTeW w(c);
    w.GerarXml();
    // The empty entry matches a party that has no number and is pruned like any other match,
    // leaving the one from the sample.
    EXPECT_EQ(c.autXML.Count(), 1);
}

TEST_F(CTeW, SecurityCodeDigest_AsOpenSslGivesIt)
{
    TCTe c;
    complemento(c);
    TCTeW w(c);
    // The id and the code are set on the writer, not in the model, and must be there before
    // GerarXml().
    w.IdCSRT = 1;
    w.CSRT = kCSRT;
    w.GerarXml();
    QProcess p;
    // The expected value is the SHA-1 of the code followed by the key, in base64. printf adds no
    // newline, which would change the digest, and the text is passed as $1 so that the shell does
    // not interpret it. The test needs sh, openssl and base64 on the machine.
    p.start(u"sh"_s, {u"-c"_s, u"printf '%s' \"$1\" | openssl dgst -sha1 -binary | base64"_s, u"sh"_s, kCSRT + w.ChaveCTe()});
    ASSERT_TRUE(p.waitForFinished(-1));
    const QString esperado = QString::fromLatin1(p.readAllStandardOutput()).trimmed();
    // Twenty bytes of SHA-1 make 28 characters of base64. Without openssl the pipeline would give
    // an empty string, and the test stops here instead of comparing against it.
    ASSERT_EQ(esperado.size(), 28);
    EXPECT_TRUE(elemento(escrito(w), u"infRespTec"_s).endsWith(u"<idCSRT>001</idCSRT><hashCSRT>"_s + esperado +
                                                                 u"</hashCSRT></infRespTec>"_s))
        << escrito(w).toStdString();
    const QString primeiro = escrito(w);
    // A second run must give the same text: the digest is made afresh from the code and the key,
    // not from the earlier digest.
    w.GerarXml();
    EXPECT_EQ(escrito(w), primeiro);
    EXPECT_FALSE(escrito(w).contains(kCSRT));
    // Id zero switches both elements off, although the code itself is still set.
    w.IdCSRT = 0;
    w.GerarXml();
    EXPECT_FALSE(escrito(w).contains(u"CSRT"_s));
}

TEST_F(CTeW, ShortQRCode_WrittenWithSizeAlert)
{
    TCTe c;
    complemento(c);
    // Thirty characters are below the minimum size. The text is written all the same, inside
    // CDATA, and the alert makes GerarXml() return false.
    c.infCTeSupl.qrCodCTe = QString(30, u'Q');
    TCTeW w(c);
    EXPECT_FALSE(w.GerarXml());
    EXPECT_TRUE(escrito(w).contains(u"</infCte><infCTeSupl><qrCodCTe><![CDATA["_s + QString(30, u'Q') +
                                    u"]]></qrCodCTe></infCTeSupl></CTe>"_s));
    EXPECT_TRUE(alertas(w).contains(u"ID:#196/qrCodCTe(Texto com o QR-Code impresso no DACTE) - Tamanho menor que o "
                                    u"mínimo permitido"_s))
        << alertas(w).toStdString();
}

TEST_F(CTeW, SignatureByOption)
{
    struct Caso {
        dfe::TpcnTagAssinatura opcao;
        // Whether Signature is expected while the model holds no signature values, and whether it
        // is expected once they are filled.
        bool semValores, comValores;
    };
    const Caso casos[] = {
        {dfe::taSempre, true, true},
        {dfe::taNunca, false, false},
        {dfe::taSomenteSeAssinada, false, true},
        {dfe::taSomenteParaNaoAssinada, true, false},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(int(caso.opcao));
        TCTe c;
        complemento(c);
        TCTeW w(c);
        w.Opcoes.GerarTagAssinatura = caso.opcao;
        w.GerarXml();
        EXPECT_EQ(escrito(w).contains(u"<Signature"_s), caso.semValores);
        // The second half fills the three values and writes again with the same writer, so the
        // option is judged anew on every run.
        c.signature.DigestValue = u"ZGlnZXN0"_s;
        c.signature.SignatureValue = u"YXNzaW5hdHVyYQ=="_s;
        c.signature.X509Certificate = u"Y2VydGlmaWNhZG8="_s;
        w.GerarXml();
        EXPECT_EQ(escrito(w).contains(u"<Signature"_s), caso.comValores);
        if (caso.comValores) {
            // The writer sets the URI in the model from the key, so the reference points at the Id
            // of infCte without the caller filling it.
            EXPECT_EQ(c.signature.URI, u"#CTe"_s + w.ChaveCTe());
            EXPECT_TRUE(escrito(w).contains(u"<Reference URI=\"#CTe"_s + w.ChaveCTe() + u"\">"_s));
            EXPECT_TRUE(escrito(w).endsWith(u"</Signature></CTe>"_s));
        }
    }
}

TEST_F(CTeW, ComplementKeys_ElevenWritten_OneAlertWithoutDescription)
{
    TCTe c;
    complemento(c);
    // The sample has one key already, so ten more make eleven, one over the limit.
    for (int i = 0; i < 10; ++i)
        c.infCteComp10.New()->chCTe = c.infCteComp10[0].chCTe;
    TCTeW w(c);
    EXPECT_FALSE(w.GerarXml());
    EXPECT_EQ(escrito(w).count(u"<infCteComp>"_s), 11);
    // The complete list is compared, so repeated keys must raise no alert of their own. The empty
    // parentheses are the description that this group does not have.
    EXPECT_EQ(w.Gerador.ListaDeAlertas,
              QStringList{u"TAG: ID:#382/infCteComp() - Número de ocorrências maior que o máximo permitido - "
                          u"Máximo 10."_s});
    c.infCteComp10[3].chCTe = u"35261211222333000181570010000010001234567890"_s; // wrong check digit
    w.GerarXml();
    EXPECT_TRUE(alertas(w).contains(u"ID:#383/chCTe(Chave do DFe) - Conteúdo inválido"_s)) << alertas(w).toStdString();
}

TEST_F(CTeW, AnnulmentBelow400Only)
{
    TCTe c;
    complemento(c);
    c.ide.tpCTe = tcAnulacao;
    c.infCteAnu.chCTe = c.infCteComp10[0].chCTe;
    // An invalid time is enough here, as only the date is written.
    c.infCteAnu.dEmi = QDateTime(QDate(2026, 11, 30), QTime());
    c.infCTe.versao = 3;
    TCTeW w(c);
    w.GerarXml();
    EXPECT_EQ(elemento(escrito(w), u"infCteAnu"_s),
              u"<infCteAnu><chCte>"_s + c.infCteAnu.chCTe + u"</chCte><dEmi>2026-11-30</dEmi></infCteAnu>"_s);
    // The complement keys are still in the model, but the annulment type decides which group is
    // written.
    EXPECT_FALSE(escrito(w).contains(u"infCteComp"_s));
    c.infCTe.versao = 4;
    w.GerarXml();
    EXPECT_FALSE(escrito(w).contains(u"infCteAnu"_s));
}

TEST_F(CTeW, Complement_KeyBefore400_OneGroup)
{
    TCTe c;
    complemento(c);
    // The one field chave serves both layouts, and only the tag changes: chave in 2.00, chCTe in
    // 3.00.
    c.infCteComp.chave = c.infCteComp10[0].chCTe;
    c.infCTe.versao = 2;
    TCTeW w(c);
    w.GerarXml();
    EXPECT_EQ(elemento(escrito(w), u"infCteComp"_s), u"<infCteComp><chave>"_s + c.infCteComp.chave + u"</chave></infCteComp>"_s);
    c.infCTe.versao = 3;
    w.GerarXml();
    EXPECT_EQ(elemento(escrito(w), u"infCteComp"_s), u"<infCteComp><chCTe>"_s + c.infCteComp.chave + u"</chCTe></infCteComp>"_s);
}

TEST_F(CTeW, ComplementGroup_DeliveryObservationsAndRoute)
{
    TCTe c;
    complemento(c);
    // The kind of delivery stands both here and as the first member of noPeriodo, and the test
    // sets the two alike. The hour below works the same way.
    c.Compl.Entrega.TipoData = tdNoPeriodo;
    c.Compl.Entrega.noPeriodo = {tdNoPeriodo, QDateTime(QDate(2026, 12, 2), QTime()), QDateTime(QDate(2026, 12, 4), QTime())};
    c.Compl.Entrega.TipoHora = thNoIntervalo;
    // Both ends carry a date as well, yet only the time is written, as 08:00:00 and 18:30:00.
    c.Compl.Entrega.noInter = {thNoIntervalo, QDateTime(QDate(2026, 12, 2), QTime(8, 0)), QDateTime(QDate(2026, 12, 2), QTime(18, 30))};
    c.Compl.fluxo.xOrig = u"SAO"_s;
    c.Compl.fluxo.pass.New()->xPass = u"CPQ"_s;
    c.Compl.fluxo.xDest = u"RIO"_s;
    // xCampo goes out as an attribute, so the quotation mark must become &quot; or it would close
    // the value early.
    c.Compl.ObsCont[0].xCampo = u"A\"B"_s;
    TCTeW w(c);
    w.GerarXml();
    EXPECT_EQ(elemento(escrito(w), u"compl"_s),
              u"<compl><fluxo><xOrig>SAO</xOrig><pass><xPass>CPQ</xPass></pass><xDest>RIO</xDest></fluxo>"
              u"<Entrega><noPeriodo><tpPer>4</tpPer><dIni>2026-12-02</dIni><dFim>2026-12-04</dFim></noPeriodo>"
              u"<noInter><tpHor>4</tpHor><hIni>08:00:00</hIni><hFim>18:30:00</hFim></noInter></Entrega>"
              u"<xObs>Complemento de frete &amp; pedagio</xObs><ObsCont xCampo=\"A&quot;B\"><xTexto>4711</xTexto></ObsCont>"
              u"</compl>"_s);
    // Nothing of it and no delivery: no group.
    c.Compl = TCompl{};
    // The delivery kind is set on its own after the reset, so that no Entrega group gives compl a
    // reason to exist.
    c.Compl.Entrega.TipoData = tdNaoInformado;
    w.GerarXml();
    EXPECT_FALSE(escrito(w).contains(u"<compl"_s));
}

} // namespace
