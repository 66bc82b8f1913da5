// The MDF-e event answers and the two queries: the requests' texts and the answers, made as the
// authority sends them and checked against the published schemas before they are read.
#include "EventosMDFeTestes.h"

#include "documents/dfe/Conversao.h"
#include "documents/mdfe/events/RetEventoMDFe.h"
#include "documents/mdfe/services/ConsultasMDFe.h"
#include "support/esquemas/IdaEVolta.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace dfe;
using namespace mdfe;
using namespace eventosmdfe;

namespace {

const QString kNs = u"http://www.portalfiscal.inf.br/mdfe"_s;

// Takes the XML declaration off so that the text can be placed inside another element; a
// declaration is allowed only at the very start of a document.
QString semDeclaracao(QString xml)
{
    if (xml.startsWith(u"<?xml"_s))
        xml = xml.mid(xml.indexOf(u"?>"_s) + 2).trimmed();
    return xml;
}

// The signed event of the type, as it is sent.
QString eventoAssinado(TpcnTpEvento tipo, int nSeq = 1, dfe::TIndicador terceiro = tiNao)
{
    TEventoMDFe w;
    TInfEvento &e = w.Evento.New()->InfEvento;
    preencheEvento(e, tipo);
    e.nSeqEvento = nSeq;
    // Set after preencheEvento, like the sequence number, so that the arguments win over whatever
    // the sample event holds.
    e.detEvento.indEncPorTerceiro = terceiro;
    EXPECT_TRUE(w.GerarXml()) << w.ListaDeAlertas.join(u'\n').toStdString();
    return semDeclaracao(assina(w.XmlEnvio));
}

// The authority's answer to one event, prefixed by `p` ("m:") when given.
QString resposta(TpcnTpEvento tipo, int nSeq, const QString &nProt, const QString &p = {})
{
    // Without a prefix the namespace is declared as the default one. With "m:" the colon is
    // chopped off and the declaration becomes xmlns:m, matching the names that `el` writes.
    const QString ns = p.isEmpty() ? u" xmlns=\""_s + kNs + u'"' : u" xmlns:"_s + p.chopped(1) + u"=\""_s + kNs + u'"';
    auto el = [&](const QString &nome, const QString &valor) {
        return u"<"_s + p + nome + u">"_s + valor + u"</"_s + p + nome + u">"_s;
    };
    // The return's Id is "ID" followed by the protocol number, so a test that knows the number can
    // also check the Id. Attributes take no prefix.
    return u"<"_s + p + u"retEventoMDFe"_s + ns + u" versao=\"3.00\"><"_s + p + u"infEvento Id=\"ID"_s + nProt +
           u"\">"_s + el(u"tpAmb"_s, u"2"_s) + el(u"verAplic"_s, u"SVRS202512"_s) + el(u"cOrgao"_s, u"35"_s) +
           el(u"cStat"_s, u"135"_s) + el(u"xMotivo"_s, u"Evento registrado e vinculado a MDF-e"_s) +
           el(u"chMDFe"_s, chave()) + el(u"tpEvento"_s, TpEventoToStr(tipo)) +
           el(u"xEvento"_s, TInfEvento::DescricaoTipoEvento(tipo)) + el(u"nSeqEvento"_s, QString::number(nSeq)) +
           el(u"dhRegEvento"_s, u"2025-12-10T14:30:00-03:00"_s) + el(u"nProt"_s, nProt) + u"</"_s + p +
           u"infEvento></"_s + p + u"retEventoMDFe>"_s;
}

// The processed file: the signed request followed by the authority's answer, both under one root.
// `terceiro` reaches the request alone.
QString procEvento(TpcnTpEvento tipo, int nSeq, const QString &nProt, dfe::TIndicador terceiro = tiNao)
{
    QString ret = resposta(tipo, nSeq, nProt);
    // The root already declares this default namespace, so the answer inherits it and its own
    // declaration can go. The match is textual and relies on the unprefixed form of `resposta`.
    // The signed event is left as it was signed.
    ret.replace(u" xmlns=\""_s + kNs + u'"', QString());
    return u"<procEventoMDFe xmlns=\""_s + kNs + u"\" versao=\"3.00\">"_s + eventoAssinado(tipo, nSeq, terceiro) + ret +
           u"</procEventoMDFe>"_s;
}

// `corpo` goes after cUF, where the protocol and the events belong in the answer; an empty one
// gives an answer with a status and nothing else.
QString retConsSit(int cStat, const QString &corpo)
{
    return u"<retConsSitMDFe xmlns=\""_s + kNs +
           u"\" versao=\"3.00\"><tpAmb>2</tpAmb><verAplic>SVRS202512</verAplic>"_s + u"<cStat>"_s +
           QString::number(cStat) + u"</cStat><xMotivo>Consulta realizada</xMotivo><cUF>35</cUF>"_s + corpo +
           u"</retConsSitMDFe>"_s;
}

// Its status, 100, differs from the statuses the tests give the root, so a reader that mixed up
// the two levels would be noticed. It declares no namespace and takes that of the element it is
// put in.
QString protocolo()
{
    return u"<protMDFe versao=\"3.00\"><infProt "
           u"Id=\"MDFe935250000016000\"><tpAmb>2</tpAmb><verAplic>SVRS202512</verAplic>"
           u"<chMDFe>"_s +
           chave() +
           u"</chMDFe><dhRecbto>2025-12-10T10:00:00-03:00</dhRecbto><nProt>935250000016000</nProt>"
           u"<digVal>q6nWb2Uqv2rG3v3bC1aX0pS1pWc=</digVal><cStat>100</cStat><xMotivo>Autorizado o uso do "
           u"MDF-e</xMotivo>"
           u"<infFisco><cMsg>7</cMsg><xMsg>Mensagem do fisco</xMsg></infFisco></infProt></protMDFe>"_s;
}

// Every element of the text with the prefix m: of the MDF-e namespace.
QString comPrefixo(QString xml)
{
    // The order of the replacements matters. The first turns "<a>1</a>" into "<m:a>1<m:/a>", and
    // the second repairs the closing tags into "</m:a>". The text must have no XML declaration,
    // since "<?xml" would become "<m:?xml", and no signature, whose own xmlns would be rewritten
    // too.
    return xml.replace(u"<"_s, u"<m:"_s).replace(u"<m:/"_s, u"</m:"_s).replace(u"xmlns="_s, u"xmlns:m="_s);
}

} // namespace

TEST(RetEventoMDFe, BareAnswerFillsOneReturnAndTheStatus)
{
    const QString xml = resposta(teCancelamento, 1, u"935250000016235"_s);
    // Checked against the schema first, so that a failure below points to the reader and not to a
    // badly made answer.
    ASSERT_EQ(erros(xml, u"retEventoMDFe_v3.00.xsd"_s), QStringList());
    TRetEventoMDFe r;
    r.XmlRetorno = xml;
    ASSERT_TRUE(r.LerXml());
    ASSERT_EQ(r.retEvento.Count(), 1);
    const TRetInfEvento &a = r.retEvento[0].RetInfEvento;
    EXPECT_EQ(a.cStat, 135);
    EXPECT_EQ(a.nProt, u"935250000016235"_s);
    EXPECT_EQ(a.tpEvento, teCancelamento);
    EXPECT_EQ(a.Id, u"ID935250000016235"_s);
    EXPECT_EQ(a.dhRegEvento.toString(u"yyyy-MM-dd HH:mm"_s), u"2025-12-10 14:30"_s);
    EXPECT_TRUE(a.XML.startsWith(u"<infEvento"_s));
    // The text has its status inside infEvento alone. For a bare answer the reader copies it, with
    // the reason and the environment, to the outer object.
    EXPECT_EQ(r.cStat, 135);
    EXPECT_EQ(r.xMotivo, u"Evento registrado e vinculado a MDF-e"_s);
    EXPECT_EQ(r.tpAmb, taHomologacao);
    // A bare answer carries no request, so the key stays in the return and the request's side
    // remains empty.
    EXPECT_TRUE(r.InfEvento.chMDFe.isEmpty());
}

TEST(RetEventoMDFe, ProcessedClosingGivesRequestDetailAndAnswer)
{
    const QString xml = procEvento(teEncerramento, 1, u"935250000016236"_s, tiSim);
    ASSERT_EQ(erros(xml, u"procEventoMDFe_v3.00.xsd"_s), QStringList());
    TRetEventoMDFe r;
    r.XmlRetorno = xml;
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.versao, u"3.00"_s);
    // InfEvento holds what was asked and retEvento what was answered. The processed file is the
    // form that fills both in one reading.
    EXPECT_EQ(r.InfEvento.tpEvento, teEncerramento);
    EXPECT_EQ(r.InfEvento.chMDFe, chave());
    EXPECT_EQ(r.InfEvento.detEvento.dtEnc, QDate(2025, 12, 11));
    EXPECT_EQ(r.InfEvento.detEvento.cUF, 35);
    EXPECT_EQ(r.InfEvento.detEvento.cMun, 3550308);
    EXPECT_EQ(r.InfEvento.detEvento.indEncPorTerceiro, tiSim);
    EXPECT_EQ(r.InfEvento.detEvento.versaoEvento, u"3.00"_s);
    ASSERT_EQ(r.retEvento.Count(), 1);
    EXPECT_EQ(r.retEvento[0].RetInfEvento.nProt, u"935250000016236"_s);
    // The event's own signature belongs to the request inside, not to the processed file.
    EXPECT_TRUE(r.signature.URI.isEmpty());

    // The same closing made with tiNao must read back as tiNao, which shows that the tiSim above
    // came from the text and is not a fixed value.
    TRetEventoMDFe semTerceiro;
    semTerceiro.XmlRetorno = procEvento(teEncerramento, 1, u"935250000016236"_s);
    ASSERT_TRUE(semTerceiro.LerXml());
    EXPECT_EQ(semTerceiro.InfEvento.detEvento.indEncPorTerceiro, tiNao);

    // Read into a request, the answer goes with the event.
    TEventoMDFe w;
    ASSERT_TRUE(w.LerXMLFromString(xml));
    EXPECT_EQ(w.Evento[0].RetInfEvento.cStat, 135);
    // The event keeps the whole processed text, answer included, exactly as it was given.
    EXPECT_EQ(w.Evento[0].XML, xml);
    EXPECT_TRUE(w.ListaDeAlertas.isEmpty()) << w.ListaDeAlertas.join(u'\n').toStdString();
}

TEST(RetEventoMDFe, BareSignedEventAndDriverInclusion)
{
    TRetEventoMDFe r;
    r.XmlRetorno = eventoAssinado(teInclusaoCondutor);
    ASSERT_TRUE(r.LerXml());
    // Nothing has been answered yet, so the list of returns is empty, yet the reading succeeds.
    EXPECT_EQ(r.retEvento.Count(), 0);
    // Here the event is the root, so its signature is the document's own and is read, unlike in
    // the processed file. The reference is "#" plus the Id of the signed element.
    EXPECT_EQ(r.signature.URI, u"#"_s + r.InfEvento.Id);
    EXPECT_FALSE(r.signature.DigestValue.isEmpty());
    EXPECT_FALSE(r.signature.X509Certificate.isEmpty());
    EXPECT_EQ(r.InfEvento.detEvento.xNome, u"JOSE ALMEIDA"_s);
    EXPECT_EQ(r.InfEvento.detEvento.CPF, kCPF);
    EXPECT_EQ(r.InfEvento.CNPJCPF, kCNPJ);
}

TEST(RetEventoMDFe, PaymentsKeepTheirOrderAndCashSkipsInstalments)
{
    TEventoMDFe w;
    TInfEvento &e = w.Evento.New()->InfEvento;
    preencheEvento(e, tePagamentoOperacao);
    // The sample event already has one payment with one component and one instalment. Adding one
    // of each gives the counts of two checked below and lets the order be tested.
    TinfPagCollectionItem &p = e.detEvento.infPag[0];
    p.Comp.New()->xComp = u"SEGUNDO COMPONENTE"_s;
    TInfPrazoCollectionItem *segunda = p.infPrazo.New();
    segunda->nParcela = 2;
    segunda->dVenc = QDate(2026, 2, 19);
    segunda->vParcela = Currency::fromString(u"10.00"_s);
    // indPag is not set here; the writer gives 0 for it, the cash value, which the replacement
    // below relies on.
    TinfPagCollectionItem *vista = e.detEvento.infPag.New();
    vista->xNome = u"A VISTA LTDA"_s;
    vista->CNPJCPF = kCNPJ;
    vista->vContrato = Currency::fromString(u"99.90"_s);
    vista->infBanc.PIX = u"pix@exemplo.com.br"_s;
    ASSERT_TRUE(w.GerarXml()) << w.ListaDeAlertas.join(u'\n').toStdString();
    // A cash payment's instalments in the text are not read.
    QString texto = w.XmlEnvio;
    // The amount 99.90 picks out the second payment. The searched text must match the writer's
    // output to the letter: if the writer's layout changes, nothing is inserted and the zero count
    // below no longer tests the skipping.
    texto.replace(u"<vContrato>99.90</vContrato><indPag>0</indPag>"_s,
                  u"<vContrato>99.90</vContrato><indPag>0</indPag><infPrazo><nParcela>001</nParcela>"
                  u"<dVenc>2026-01-01</dVenc><vParcela>1.00</vParcela></infPrazo>"_s);

    TRetEventoMDFe r;
    r.XmlRetorno = texto;
    ASSERT_TRUE(r.LerXml());
    const TinfPagCollection &pags = r.InfEvento.detEvento.infPag;
    ASSERT_EQ(pags.Count(), 2);
    EXPECT_EQ(pags[0].xNome, u"TRANSPORTES TESTE LTDA"_s);
    ASSERT_EQ(pags[0].Comp.Count(), 2);
    // The components are checked by position: the sample's own comes first and the added one
    // second, as they were written.
    EXPECT_EQ(pags[0].Comp[0].tpComp, tcOutros);
    EXPECT_EQ(pags[0].Comp[1].xComp, u"SEGUNDO COMPONENTE"_s);
    ASSERT_EQ(pags[0].infPrazo.Count(), 2);
    EXPECT_EQ(pags[0].infPrazo[1].nParcela, 2);
    EXPECT_EQ(pags[0].infPrazo[1].dVenc, QDate(2026, 2, 19));
    EXPECT_EQ(pags[0].vAdiant, Currency::fromString(u"500.00"_s));
    EXPECT_EQ(pags[0].tpAntecip, taPermiteAntecipar);
    EXPECT_EQ(pags[0].infBanc.codBanco, u"341"_s);
    EXPECT_EQ(pags[1].indPag, ipVista);
    // One instalment was put into the text, so zero shows that the reader skipped it because of
    // the cash payment. PIX, checked next, shows that the rest of the payment is still read.
    EXPECT_EQ(pags[1].infPrazo.Count(), 0);
    EXPECT_EQ(pags[1].infBanc.PIX, u"pix@exemplo.com.br"_s);
    EXPECT_EQ(r.InfEvento.detEvento.infViagens.qtdViagens, 3);
}

// Repeated elements are found by their local name, so a prefixed answer reads as a plain one.
TEST(RetEventoMDFe, PrefixedElementsAreFound)
{
    TRetEventoMDFe r;
    r.XmlRetorno = resposta(teCancelamento, 1, u"935250000016237"_s, u"m:"_s);
    ASSERT_TRUE(r.LerXml());
    ASSERT_EQ(r.retEvento.Count(), 1);
    EXPECT_EQ(r.cStat, 135);

    // The second half covers a repeated group inside a request, the documents of an inclusion,
    // where the first covers the answer. The event is left unsigned because comPrefixo would
    // rewrite a signature's namespace.
    TEventoMDFe w;
    preencheEvento(w.Evento.New()->InfEvento, teInclusaoDFe);
    w.GerarXml();
    TRetEventoMDFe prefixado;
    prefixado.XmlRetorno = comPrefixo(w.XmlEnvio);
    ASSERT_TRUE(prefixado.LerXml()) << w.XmlEnvio.toStdString();
    ASSERT_EQ(prefixado.InfEvento.detEvento.infDoc.Count(), 1) << w.XmlEnvio.toStdString();
    EXPECT_EQ(prefixado.InfEvento.detEvento.infDoc[0].xMunDescarga, u"RIO DE JANEIRO"_s);
}

TEST(RetEventoMDFe, EmptyOrBrokenTextIsFalse)
{
    TRetEventoMDFe r;
    // With no text set, the reading fails and leaves no return and a status of zero.
    EXPECT_FALSE(r.LerXml());
    EXPECT_EQ(r.retEvento.Count(), 0);
    EXPECT_EQ(r.cStat, 0);
    // The elements are never closed, so this is not well-formed XML.
    r.XmlRetorno = u"<retEventoMDFe><infEvento>"_s;
    EXPECT_FALSE(r.LerXml());
    // Well formed, but a processed file with no event in it counts as a failure.
    r.XmlRetorno = u"<procEventoMDFe versao=\"3.00\"/>"_s;
    EXPECT_FALSE(r.LerXml());
    // An unknown root is accepted although nothing is read from it. True therefore does not prove
    // that an event was found; callers have to look at the fields.
    r.XmlRetorno = u"<outraCoisa/>"_s;
    EXPECT_TRUE(r.LerXml());
}

TEST(ConsultasMDFe, ProtocolQueryText)
{
    TConsSitMDFe c;
    c.tpAmb = taHomologacao;
    c.chMDFe = chave();
    c.Versao = u"3.00"_s;
    const QString xml = c.GerarXML();
    EXPECT_EQ(xml, u"<consSitMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\"><tpAmb>2</tpAmb>"
                   u"<xServ>CONSULTAR</xServ><chMDFe>"_s +
                       chave() + u"</chMDFe></consSitMDFe>"_s);
    EXPECT_EQ(erros(xml, u"consSitMDFe_v3.00.xsd"_s), QStringList());

    // The request writes the key just as it was given, with the space and the dot, while the
    // file's name is made from the bare key.
    c.chMDFe = chave().left(4) + u" "_s + chave().mid(4, 4) + u"."_s + chave().mid(8);
    EXPECT_TRUE(c.GerarXML().contains(u"<chMDFe>"_s + c.chMDFe + u"</chMDFe>"_s));
    EXPECT_EQ(c.ObterNomeArquivo(), chave() + u"-ped-sit.xml"_s);
}

TEST(ConsultasMDFe, OpenManifestQueryText)
{
    TConsMDFeNaoEnc c;
    c.tpAmb = taHomologacao;
    c.CNPJCPF = u"55801377000131"_s;
    c.Versao = u"3.00"_s;
    const QString xml = c.GerarXML();
    EXPECT_EQ(xml, u"<consMDFeNaoEnc xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\"><tpAmb>2</tpAmb>"
                   u"<xServ>CONSULTAR NÃO ENCERRADOS</xServ><CNPJ>55801377000131</CNPJ></consMDFeNaoEnc>"_s);
    EXPECT_EQ(erros(xml, u"consMDFeNaoEnc_v3.00.xsd"_s), QStringList());
    // The published request holds the same elements.
    const QStringList publicado = idavolta::elementos(amostra(u"01010101010-ped-cons-mdfe-naoenc.xml"_s), kNs);
    // Compares the elements found under the namespace instead of the raw text, so the layout of
    // the published file does not matter.
    EXPECT_EQ(idavolta::elementos(xml, kNs), publicado);

    // The choice of element goes by the length left once the punctuation is removed. The 14 digits
    // above give CNPJ; 11, 13 or no digits give CPF. A number of the wrong length is written as it
    // stands and is not refused here.
    const struct {
        QString entrada, esperado;
    } casos[] = {
        {u"111.444.777-35"_s, u"<CPF>11144477735</CPF>"_s},
        {u"1234567890123"_s, u"<CPF>1234567890123</CPF>"_s},
        {QString(), u"<CPF></CPF>"_s},
    };
    for (const auto &k : casos) {
        c.CNPJCPF = k.entrada;
        EXPECT_TRUE(c.GerarXML().contains(k.esperado)) << c.GerarXML().toStdString();
    }
    // A complete CPF must satisfy the schema too, as the CNPJ did above.
    c.CNPJCPF = kCPF;
    EXPECT_EQ(erros(c.GerarXML(), u"consMDFeNaoEnc_v3.00.xsd"_s), QStringList());
}

// The group of the answer schema holding the group of the document's version, as the authority
// returns it.
QString naVersao(const QString &grupo, const QString &nome)
{
    // Gives an element inside another of the same name, such as <protMDFe versao="3.00"><protMDFe
    // versao="3.00">...</protMDFe></protMDFe>. The reader has to reach the inner one.
    return u"<"_s + nome + u" versao=\"3.00\">"_s + grupo + u"</"_s + nome + u">"_s;
}

TEST(ConsultasMDFe, ProtocolAnswerWithTwoEvents)
{
    // The types, sequence numbers and protocols differ, so swapped or repeated events would show
    // in the checks below.
    const QString eventos[] = {procEvento(teEncerramento, 1, u"935250000016240"_s),
                               procEvento(teInclusaoCondutor, 2, u"935250000016241"_s)};
    const QString xml =
        retConsSit(132, naVersao(protocolo(), u"protMDFe"_s) + naVersao(eventos[0], u"procEventoMDFe"_s) +
                            naVersao(eventos[1], u"procEventoMDFe"_s));
    ASSERT_EQ(erros(xml, u"retConsSitMDFe_v3.00.xsd"_s).join(u'\n').toStdString(), "");
    // The groups straight under the root read the same.
    for (const QString &texto : {xml, retConsSit(132, protocolo() + eventos[0] + eventos[1])}) {
        TRetConsSitMDFe r(u"3.00"_s);
        r.XmlRetorno = texto;
        ASSERT_TRUE(r.LerXml());
        EXPECT_EQ(r.cStat, 132);
        EXPECT_EQ(r.cUF, 35);
        EXPECT_EQ(r.versao, u"3.00"_s);
        EXPECT_EQ(r.protMDFe.nProt, u"935250000016000"_s);
        EXPECT_EQ(r.protMDFe.chDFe, chave());
        // The protocol's own status; the root's is 132, checked above.
        EXPECT_EQ(r.protMDFe.cStat, 100);
        EXPECT_EQ(r.protMDFe.cMsg, 7);
        EXPECT_EQ(r.protMDFe.xMsg, u"Mensagem do fisco"_s);
        EXPECT_TRUE(r.XMLprotMDFe.startsWith(u"<protMDFe"_s));
        ASSERT_TRUE(r.procEventoMDFe);
        // In the nested form four elements bear the event's name, two of them only wrappers, yet
        // each event must be counted once.
        ASSERT_EQ(r.procEventoMDFe->Count(), 2);
        const TRetEventoMDFe &primeiro = (*r.procEventoMDFe)[0].RetEventoMDFe;
        const TRetEventoMDFe &segundo = (*r.procEventoMDFe)[1].RetEventoMDFe;
        EXPECT_EQ(primeiro.InfEvento.tpEvento, teEncerramento);
        EXPECT_EQ(primeiro.retEvento[0].RetInfEvento.nProt, u"935250000016240"_s);
        EXPECT_EQ(segundo.InfEvento.detEvento.xNome, u"JOSE ALMEIDA"_s);
        EXPECT_EQ(segundo.InfEvento.nSeqEvento, 2);
        // Each item keeps the text of its own event, beginning at its element and not at the root
        // of the answer.
        EXPECT_TRUE(segundo.XML.startsWith(u"<procEventoMDFe"_s));
    }
}

TEST(ConsultasMDFe, ProtocolReadWhateverTheStatus)
{
    // Cancelled, denied or closed, the manifest's protocol is still wanted, so the reader must not
    // make it depend on a particular root status.
    for (int cStat : {101, 110, 150, 301, 302}) {
        SCOPED_TRACE(cStat);
        TRetConsSitMDFe r;
        r.XmlRetorno = retConsSit(cStat, protocolo());
        ASSERT_TRUE(r.LerXml());
        EXPECT_EQ(r.protMDFe.nProt, u"935250000016000"_s);
    }
    // Without a protocol the old one stays; the event list is there, empty.
    TRetConsSitMDFe r;
    r.XmlRetorno = retConsSit(132, protocolo());
    ASSERT_TRUE(r.LerXml());
    // Read into the same object on purpose: the status is replaced and the event list made anew,
    // while the protocol is carried over from the first answer.
    r.XmlRetorno = retConsSit(217, QString());
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, 217);
    EXPECT_EQ(r.protMDFe.nProt, u"935250000016000"_s);
    ASSERT_TRUE(r.procEventoMDFe);
    EXPECT_EQ(r.procEventoMDFe->Count(), 0);

    // A protocol without infProt only gives its text; procInfraSA is read.
    TRetConsSitMDFe s;
    // The protocol's text and its fields are filled separately: XMLprotMDFe needs the group alone,
    // the fields need infProt within it.
    s.XmlRetorno = retConsSit(132, u"<protMDFe versao=\"3.00\"><procInfraSA><nProtDTe>123</nProtDTe>"
                                   u"<dhProt>2025-12-10T11:00:00-03:00</dhProt></procInfraSA></protMDFe>"_s);
    ASSERT_TRUE(s.LerXml());
    EXPECT_FALSE(s.XMLprotMDFe.isEmpty());
    EXPECT_TRUE(s.protMDFe.nProt.isEmpty());
    EXPECT_EQ(s.procInfraSA.nProtDTe, u"123"_s);
    EXPECT_TRUE(s.procInfraSA.dhProt.isValid());
}

TEST(ConsultasMDFe, EmptyProtocolAnswerIsFalseAndDeeperStatusIsNotTheRoots)
{
    TRetConsSitMDFe r;
    EXPECT_FALSE(r.LerXml());
    // The list does not exist until an answer has been read. A null list means that nothing was
    // read, an empty one that the answer held no events, so test the pointer before counting.
    EXPECT_FALSE(r.procEventoMDFe);
    // The root has no cStat here, but infProt has one with 100. The root's status must stay zero
    // and not be taken from the deeper element.
    r.XmlRetorno = u"<retConsSitMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\">"_s + protocolo() +
                   u"</retConsSitMDFe>"_s;
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, 0);
    EXPECT_EQ(r.protMDFe.cStat, 100);
}

TEST(ConsultasMDFe, OpenManifestAnswer)
{
    // Two manifests with different keys and protocol numbers, so that checking the second shows
    // each item gets its own values.
    const QString xml =
        u"<retConsMDFeNaoEnc xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\"><tpAmb>2</tpAmb>"
        u"<verAplic>SVRS202512</verAplic><cStat>111</cStat><xMotivo>Consulta de MDF-e nao encerrados "
        u"localizou MDF-e nessa situacao</xMotivo><cUF>35</cUF><infMDFe><chMDFe>"_s +
        chave(1, 1) + u"</chMDFe><nProt>935250000016001</nProt></infMDFe><infMDFe><chMDFe>"_s + chave(1, 2) +
        u"</chMDFe><nProt>935250000016002</nProt></infMDFe></retConsMDFeNaoEnc>"_s;
    ASSERT_EQ(erros(xml, u"retConsMDFeNaoEnc_v3.00.xsd"_s), QStringList());
    TRetConsMDFeNaoEnc r;
    r.XmlRetorno = xml;
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, 111);
    EXPECT_EQ(r.tpAmb, taHomologacao);
    ASSERT_TRUE(r.InfMDFe);
    ASSERT_EQ(r.InfMDFe->Count(), 2);
    EXPECT_EQ((*r.InfMDFe)[1].chMDFe, chave(1, 2));
    EXPECT_EQ((*r.InfMDFe)[1].nProt, u"935250000016002"_s);

    // A text that cannot be read keeps the list; a prefixed answer reads as a plain one.
    r.XmlRetorno = u"<retConsMDFeNaoEnc>"_s;
    // The closing tag is missing, so the parsing fails before the two items read earlier are
    // touched.
    EXPECT_FALSE(r.LerXml());
    EXPECT_EQ(r.InfMDFe->Count(), 2);
    TRetConsMDFeNaoEnc p;
    p.XmlRetorno = comPrefixo(xml);
    ASSERT_TRUE(p.LerXml());
    EXPECT_EQ(p.InfMDFe->Count(), 2);
    // A reader that never had a text keeps a null list, unlike the failed second reading above,
    // which keeps the earlier one.
    TRetConsMDFeNaoEnc vazio;
    EXPECT_FALSE(vazio.LerXml());
    EXPECT_FALSE(vazio.InfMDFe);
}
