// One signed 4.00 document per CT-e kind and modal, valid against its published schema (its modal
// group against the modal's own) and verified by xmlsec1; documents read written back as they
// were; the 2.00 and 3.00 forms, which have no published schema here, held to small golden texts.
#include "CTeWConteudoTestes.h"

#include "support/Artifacts.h"
#include "support/SimuladorSefazXml.h"
#include "support/TestCertificateAuthority.h"
#include "support/VerificacaoXmlsec.h"
#include "support/esquemas/EsquemasFiscais.h"

using namespace cte;
using namespace ctetestes;
using namespace Qt::StringLiterals;

namespace {

// --- signed 4.00 documents against their schemas ---

class CTeWConteudoAssinado : public CTeWConteudo {
protected:
    // Members are initialised in declaration order and pfx is issued under this password, so senha
    // has to stay above it.
    const QString senha = u"senha-do-emitente"_s;
    // GoogleTest builds a new fixture object for each test, so the certificate is issued once per
    // test and shared by the documents its loop signs.
    const QByteArray pfx = testsupport::TestCertificateAuthority::instance().issueA1({}, senha);

    // Writes the document twice. The first text is signed outside the writer, the three signature
    // values are copied from the signed text into the model, and the second GerarXml writes them
    // out itself. What comes back is the writer's second text, not the signer's, so the schema and
    // xmlsec1 judge the writer's own output. The model passed in keeps the signature.
    QByteArray escreveEAssina(TCTe &c)
    {
        TCTeW w(c);
        EXPECT_TRUE(w.GerarXml()) << alertas(w).toStdString();
        const QByteArray assinado = testsupport::sefaz::assinaDocumento(escrito(w).toUtf8(), pfx, senha);
        // The digest was taken over the first text's infCte. The second writing must repeat that
        // element exactly, or the copied values no longer match it and confere fails at xmlsec1.
        c.signature.DigestValue = testsupport::sefaz::valor(assinado, u"DigestValue"_s);
        c.signature.SignatureValue = testsupport::sefaz::valor(assinado, u"SignatureValue"_s);
        c.signature.X509Certificate = testsupport::sefaz::valor(assinado, u"X509Certificate"_s);
        EXPECT_TRUE(w.GerarXml()) << alertas(w).toStdString();
        return escrito(w).toUtf8();
    }

    // Checks the document against its schema, then its signature over infCte, then, when a modal
    // schema is named, the modal group by itself. With an empty esquemaModal it stops after the
    // signature and grupoModal is not used.
    void confere(const QByteArray &xml, const QString &esquemaDocumento, const QString &esquemaModal,
                 const QString &grupoModal)
    {
        // The validator's messages are joined and compared with an empty text, so a failure prints
        // the messages themselves.
        EXPECT_EQ(esquemas::validar(xml, esquema(esquemaDocumento)).join(u'\n').toStdString(), "");
        QString saida;
        EXPECT_EQ(testsupport::verificaComXmlsec(xml, u"infCte"_s, saida), 0) << saida.toStdString();
        if (esquemaModal.isEmpty())
            return;
        // The modal group stands alone in its own schema, in the document's namespace.
        QString modal = elemento(QString::fromUtf8(xml), grupoModal);
        // An ASSERT returns from this void function only: the calling test goes on with its next
        // row. It has to come before the insertion, which needs a real opening tag to work on.
        ASSERT_FALSE(modal.isEmpty());
        // The cut-out group has lost the namespace declared on the root. The position is just past
        // the tag name: for "<rodo>" the name has 4 letters, so index 5 is the ">" and the result
        // begins "<rodo xmlns=".
        modal.insert(grupoModal.size() + 1, u" xmlns=\"http://www.portalfiscal.inf.br/cte\""_s);
        EXPECT_EQ(esquemas::validar(modal.toUtf8(), esquema(esquemaModal)).join(u'\n').toStdString(), "");
    }
};

// Each modal goes through the same normal document, so a failure in one row alone points at that
// modal's group. The model is new in every pass, and nothing of one modal is left over for the
// next.
TEST_F(CTeWConteudoAssinado, EachModal_ValidAgainstDocumentAndModalSchemas)
{
    const struct {
        const char *nome;
        Modal modal;
        const char16_t *esquemaModal;
        // Name of the element that confere cuts out of the signed text; it has to be the tag as
        // the writer spells it, since an unknown one stops confere at its ASSERT.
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
        // With tsMultimodal the writer leaves infDoc out, so this row also puts a normal content
        // without that group through the document schema.
        if (caso.modal == Modal::Multimodal)
            c.ide.tpServ = tsMultimodal;
        c.infCTeNorm.infGlobalizado.xObs = u"Conhecimento globalizado de teste"_s;
        confere(escreveEAssina(c), u"cte_v4.00.xsd"_s, QString::fromUtf16(caso.esquemaModal),
                QString::fromUtf16(caso.grupo));
    }
}

TEST_F(CTeWConteudoAssinado, EachKind_ValidAgainstItsSchema)
{
    // A null esquemaModal marks a kind checked without a modal schema. Such rows are still
    // validated as documents and verified by xmlsec1.
    const struct {
        const char *nome;
        // std::function lets a row name a preparing function directly, as with gtve, or wrap one
        // in a lambda when it takes more arguments or the model needs changes afterwards.
        std::function<void(TCTe &)> preparar;
        const char16_t *esquema;
        const char16_t *esquemaModal;
        const char16_t *grupo;
    } casos[] = {
        {"CTeOS-rodoOS", [](TCTe &c) { cteOS(c, false); }, u"cteOS_v4.00.xsd", u"cteModalRodoviarioOS_v4.00.xsd",
         u"rodoOS"},
        {"CTeOS-valores",
         [](TCTe &c) {
             // The value transport form is written without infModal, hence the null modal schema.
             // The cancelled key is set after cteOS because that leaves it empty, and an empty key
             // is not written; set here, the schema sees refCTeCanc as well.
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
        {"CTe-substituto", substitutoCompleto, u"cte_v4.00.xsd", u"cteModalRodoviario_v4.00.xsd", u"rodo"},
        {"CTeSimp-substituto",
         [](TCTe &c) {
             // The simplified form takes its billing and substitution from c.cobr and c.infCteSub,
             // not from the fields of the same kind inside infCTeNorm that the normal CT-e uses.
             // Filling the latter here would leave both groups untested.
             simplificado(c, dfe::mdAquaviario);
             c.ide.tpCTe = tcSubstCTeSimpl;
             c.cobr.fat.nFat = u"F-2"_s;
             // The instalment is given a value and nothing else, so the schema also judges a dup
             // for which no number or due date was set.
             c.cobr.dup.New()->vDup = moeda("150.00");
             c.infCteSub.chCte = chave(57, 951, kCNPJEmitente);
             c.infCteSub.indAlteraToma = dfe::tiSim;
         },
         u"cteSimp_v4.00.xsd", u"cteModalAquaviario_v4.00.xsd", u"aquav"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        TCTe c;
        caso.preparar(c);
        // A null pointer in the table becomes an empty QString, the value on which confere stops
        // before the modal step.
        confere(escreveEAssina(c), QString::fromUtf16(caso.esquema),
                caso.esquemaModal ? QString::fromUtf16(caso.esquemaModal) : QString(),
                caso.grupo ? QString::fromUtf16(caso.grupo) : QString());
    }
}

// A document read is written back as it was: every new group follows what the text had, and
// groups it lacked stay out even when the model has them.
TEST_F(CTeWConteudo, DocumentRead_WrittenBackAsItWas)
{
    const struct {
        const char *nome;
        std::function<void(TCTe &)> preparar;
        // Element taken out of the text while the model keeps it. It must be one the writer
        // produces for that row, or the ASSERT in the loop ends the test.
        QString retirado;
    } casos[] = {
        {"CTe-substituto", substitutoCompleto, u"veicNovos"_s},
        {"CTe-aereo",
         [](TCTe &c) {
             normal(c);
             modal(c, Modal::Aereo);
         },
         u"natCarga"_s},
        {"CTe-ferrov",
         [](TCTe &c) {
             normal(c);
             modal(c, Modal::Ferrov);
         },
         u"ferroEnv"_s},
        {"CTeOS", [](TCTe &c) { cteOS(c, true); }, u"infQ"_s},
        {"GTVe", gtve, u"origem"_s},
        {"CTeSimp", [](TCTe &c) { simplificado(c, dfe::mdAquaviario); }, u"detCont"_s},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        TCTe c;
        caso.preparar(c);
        c.ide.tpAmb = dfe::taProducao; // the parties' names are what was read
        QString texto = gerar(c);
        // Without this the row could pass while proving nothing: removing an empty text changes
        // nothing, and the two writings would simply be equal.
        ASSERT_FALSE(elemento(texto, caso.retirado).isEmpty());
        texto.remove(elemento(texto, caso.retirado));
        TCTe lido = c;
        // Once the elements of the text are recorded, the writer follows them instead of the
        // model's content. The model still holds the retired group, so writing it again would show
        // as a difference in the comparison below.
        lido.ElementosLidos = dfe::TElementosLidos::DoTexto(texto);
        EXPECT_EQ(gerar(lido).toStdString(), texto.toStdString());
    }
}

// --- the 2.00 and 3.00 forms, which have no published schema here ---

TEST_F(CTeWConteudo, OlderLayouts_GoldenTexts)
{
    // grupo is the element compared and esperado its whole text. A row with an empty esperado
    // takes the other branch of the loop, which looks at the order of the children and at two
    // fragments.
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
             // Both are set on top of what modal fills in, so that the golden text fixes their
             // places: nBooking follows vAFRMM and prtEmb follows direc.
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
             // In 2.00 insurance and dangerous goods are direct children of infCTeNorm, seg before
             // infModal and peri after it; the 3.00 air row above has peri inside aereo.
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
             // normal already gives a collection order, which would be written after lota; without
             // it the golden text is about the vehicle and the driver.
             r.occ.Clear();
             r.dPrev = QDateTime(QDate(2026, 12, 4), QTime());
             // Vehicles and drivers are written in 2.00 for a full load only, so veic and moto
             // below depend on this value.
             r.lota = ltSim;
             r.CIOT = u"123456789012"_s;
             auto *v = r.veic.New();
             v->RENAVAM = u"123456789"_s;
             v->placa = u"ABC1234"_s;
             v->tara = 8000;
             v->capKG = 20000;
             v->capM3 = 90;
             // Written as T, with the owner in prop. The vehicle's tpVeic and the owner's own
             // tpProp are not set here, yet the text carries 0 for both.
             v->tpProp = tpTerceiro;
             v->tpRod = dfe::trTruck;
             v->tpCar = dfe::tcFechada;
             v->UF = u"SP"_s;
             // One field serves both kinds of number: the 11 digits given here come out as CPF,
             // not CNPJ.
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
             // In 2.00 the railways stand directly under ferrov after vFrete; with the list
             // emptied, detVag follows vFrete at once.
             c.infCTeNorm.ferrov.ferroEnv.Clear();
             c.infCTeNorm.ferrov.idTrem = u"TR1"_s;
             // In 2.00 the freight written is the one of ferrov itself. From 3.00 it is inside
             // trafMut, with a field of its own.
             c.infCTeNorm.ferrov.vFrete = moeda("900.00");
             auto *vagao = c.infCTeNorm.ferrov.detVag.New();
             vagao->nVag = 12345678;
             // Capacity and weights are written with two decimals whatever the input had: 60 gives
             // 60.00 and 55.5 gives 55.50.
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
            // The order of the children is the point of this row: seg comes between infDoc and
            // infModal, and peri closes the group.
            EXPECT_EQ(filhos(xml, caso.grupo),
                      (QStringList{u"infCarga"_s, u"infDoc"_s, u"seg"_s, u"infModal"_s, u"peri"_s}));
            EXPECT_TRUE(xml.contains(u"<seg><respSeg>0</respSeg><nAver>AV9</nAver></seg>"_s));
            EXPECT_TRUE(xml.contains(u"<peri><nONU>1203</nONU><xNomeAE>GASOLINA</xNomeAE><xClaRisco>3</xClaRisco>"
                                     u"<qTotProd>20 L</qTotProd></peri>"_s));
        }
    }
}

} // namespace
