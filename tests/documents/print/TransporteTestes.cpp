// Transport documents for the print tests.
#include "TransporteTestes.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "documents/model/UtilNFe.h"

#include <QDir>

namespace transportetestes {

using base::Currency;

namespace {

// Builds the transport documents the print tests work on and finds the sample files on disk. Each
// builder first makes the access key from the same model, series, number and issue time it writes
// into the identification block, then reuses that key in the Id and the QR code, so the parts of a
// document agree. The builders append to the collections of the object they receive, so they need
// a freshly made one. This issue time is shared by the keys and documents, which keeps the output
// the same on each run.
const QDateTime kEmissao(QDate(2026, 12, 10), QTime(9, 30, 0));

// Amounts are given as decimal text, so a value such as 1234.56 never passes through a binary
// floating-point number.
Currency moeda(const char *texto)
{
    return Currency::fromString(QString::fromLatin1(texto));
}

// Shared by the two CT-e builders. The manifest can't use it, as its issuer is another type with
// other field names, and repeats the values itself.
void emitente(cte::TEmit &e)
{
    e.CNPJ = QStringLiteral("11222333000181");
    e.IE = QStringLiteral("110042490114");
    e.xNome = QStringLiteral("TRANSPORTES RODA VIVA LTDA");
    e.enderEmit.xLgr = QStringLiteral("AVENIDA DOS BANDEIRANTES");
    e.enderEmit.nro = QStringLiteral("5000");
    e.enderEmit.xBairro = QStringLiteral("VILA OLIMPIA");
    e.enderEmit.cMun = 3550308;
    e.enderEmit.xMun = QStringLiteral("SAO PAULO");
    e.enderEmit.UF = QStringLiteral("SP");
    // Stored as a number, the postal code loses its leading zero: 04553000 is held as 4553000, and
    // whoever prints it has to pad it back to eight digits.
    e.enderEmit.CEP = 4553000;
    e.enderEmit.fone = QStringLiteral("1133334444");
}

QString qrCode(const QString &servico, const QString &parametro, const QString &chave)
{
    // The three values go in with one `arg` call, so a percent sign inside one of them would not
    // be taken for a place marker. `tpAmb=1` is fixed here and goes with the `taProducao` the
    // builders set.
    return QStringLiteral("https://dfe-portal.svrs.rs.gov.br/%1/qrCode?%2=%3&tpAmb=1").arg(servico, parametro, chave);
}

} // namespace

QString amostra(const QString &relativo)
{
    // PRINT_SAMPLES has to be defined by the build as a string literal, since it is pasted into
    // QStringLiteral. `filePath` only joins the names: it does not check that the file exists.
    return QDir(QStringLiteral(PRINT_SAMPLES)).filePath(relativo);
}

// Lists in name order, so runs visit the samples alike. The first pattern also takes names with
// more text after "-cte". The folder is put back in front so that each result can be passed
// straight to `amostra`. A missing folder gives an empty list, not an error.
QStringList amostrasCTe()
{
    QStringList nomes;
    for (const QString &n : QDir(amostra(QStringLiteral("cte"))).entryList({QStringLiteral("*-cte*.xml"), QStringLiteral("*-cte.XML")},
                                                                          QDir::Files, QDir::Name))
        nomes << QStringLiteral("cte/") + n;
    return nomes;
}

// Works as `amostrasCTe` does, but the name must end right after "-mdfe", so files with a further
// suffix are left out.
QStringList amostrasMDFe()
{
    QStringList nomes;
    for (const QString &n : QDir(amostra(QStringLiteral("mdfe"))).entryList({QStringLiteral("*-mdfe.xml")}, QDir::Files, QDir::Name))
        nomes << QStringLiteral("mdfe/") + n;
    return nomes;
}

QString chaveNFe(int n)
{
    // `n` goes in twice, as the document number and inside the numeric code: 7 gives number 7 and
    // code 10000007. Different numbers therefore give different keys. The sender is the same one
    // `cteRodoviario` writes in `rem`.
    return docfiscal::MontarChaveAcesso(35, kEmissao, QStringLiteral("44555666000199"), 55, 1, n, 1, 10000000 + n);
}

QString chaveCTe(const cte::TCTe &c)
{
    // The Id is "CTe" followed by the key. The prefix has no digits, so keeping the digits alone
    // leaves the key. It must be called after a builder has filled the Id.
    return dfe::SomenteNumeros(c.infCTe.Id);
}

// Relies on the "MDFe" prefix having no digits, in the same way as `chaveCTe`.
QString chaveMDFe(const mdfe::TMDFe &m)
{
    return dfe::SomenteNumeros(m.infMDFe.Id);
}

void cteRodoviario(cte::TCTe &c, int notas, int numero)
{
    // `numero` appears as the document number and in the code: the default 1001 gives 20001001.
    // Series, model and number must stay equal to those written to `ide` below, or the key would
    // contradict the document.
    const QString chave = docfiscal::MontarChaveAcesso(35, kEmissao, QStringLiteral("11222333000181"), 57, 1, numero, 1,
                                                       20000000 + numero);
    c.infCTe.Id = QStringLiteral("CTe") + chave;
    c.infCTe.versao = 4;
    cte::TIde &i = c.ide;
    i.cUF = 35, i.modelo = 57, i.serie = 1, i.nCT = numero, i.dhEmi = kEmissao, i.CFOP = 5353;
    i.natOp = QStringLiteral("PRESTACAO DE SERVICO DE TRANSPORTE");
    i.tpAmb = dfe::taProducao;
    i.tpCTe = cte::tcNormal, i.tpServ = cte::tsNormal;
    i.xMunIni = QStringLiteral("SAO PAULO"), i.UFIni = QStringLiteral("SP");
    i.xMunFim = QStringLiteral("CAMPINAS"), i.UFFim = QStringLiteral("SP");
    // The taker is given as the sender, so its data is what `rem` holds and the separate taker
    // block stays empty.
    i.toma03.Toma = cte::tmRemetente;
    emitente(c.Emit);
    c.rem.CNPJCPF = QStringLiteral("44555666000199");
    c.rem.IE = QStringLiteral("111222333444");
    c.rem.xNome = QStringLiteral("FABRICA DE MOVEIS BOA SORTE LTDA");
    c.rem.enderReme.xLgr = QStringLiteral("RUA DOS MARCENEIROS"), c.rem.enderReme.nro = QStringLiteral("77");
    c.rem.enderReme.xMun = QStringLiteral("SAO PAULO"), c.rem.enderReme.UF = QStringLiteral("SP");
    c.dest.CNPJCPF = QStringLiteral("77888999000155");
    c.dest.xNome = QStringLiteral("LOJA DE DECORACAO CASA NOVA LTDA");
    c.dest.enderDest.xLgr = QStringLiteral("AVENIDA NORTE SUL"), c.dest.enderDest.nro = QStringLiteral("1500");
    c.dest.enderDest.xMun = QStringLiteral("CAMPINAS"), c.dest.enderDest.UF = QStringLiteral("SP");
    // The total equals the three components below: 1000.00 + 134.56 + 100.00 = 1234.56. The amount
    // to receive is deliberately a different figure, so the two can be told apart on paper.
    c.vPrest.vTPrest = moeda("1234.56");
    c.vPrest.vRec = moeda("1200.00");
    const char *componentes[][2] = {{"FRETE PESO", "1000.00"}, {"PEDAGIO", "134.56"}, {"GRIS", "100.00"}};
    for (const auto &[nome, valor] : componentes) {
        cte::TCompCollectionItem &k = *c.vPrest.Comp.New();
        k.xNome = QString::fromLatin1(nome);
        k.vComp = moeda(valor);
    }
    c.imp.ICMS.SituTrib = dfe::cst00;
    c.imp.ICMS.ICMS00.vBC = moeda("1234.56");
    c.imp.ICMS.ICMS00.pICMS = moeda("12.00");
    // 12 % of 1234.56 is 148.1472, rounded to 148.15. Change it together with the base and the
    // rate.
    c.imp.ICMS.ICMS00.vICMS = moeda("148.15");
    cte::TInfCarga &carga = c.infCTeNorm.infCarga;
    carga.vCarga = moeda("45678.90");
    carga.proPred = QStringLiteral("MOVEIS DE MADEIRA");
    // Two quantities in different units, kilograms with a decimal part and a whole count of
    // volumes, so a print has to handle both forms.
    cte::TInfQCollectionItem &peso = *carga.infQ.New();
    peso.cUnid = dfe::uKG, peso.tpMed = QStringLiteral("PESO BRUTO"), peso.qCarga = moeda("3250.5");
    cte::TInfQCollectionItem &volumes = *carga.infQ.New();
    volumes.cUnid = dfe::uUNIDADE, volumes.tpMed = QStringLiteral("VOLUMES"), volumes.qCarga = moeda("42");
    // Starts at 1, so the keys are numbered 1 to `notas`; with zero the loop does not run and the
    // CT-e carries no documents.
    for (int n = 1; n <= notas; ++n)
        c.infCTeNorm.infDoc.infNFe.New()->chave = chaveNFe(n);
    cte::TSegCollectionItem &seg = *c.infCTeNorm.seg.New();
    seg.respSeg = cte::rsEmitenteCTe, seg.xSeg = QStringLiteral("SEGURADORA ESTRADA SEGURA SA");
    seg.nApol = QStringLiteral("APOL-778899"), seg.nAver = QStringLiteral("AVB-112233");
    c.infCTeNorm.rodo.RNTRC = QStringLiteral("12345678");
    cte::TVeicCollectionItem &v = *c.infCTeNorm.rodo.veic.New();
    v.placa = QStringLiteral("ABC1D23"), v.UF = QStringLiteral("SP");
    cte::TMotoCollectionItem &m = *c.infCTeNorm.rodo.moto.New();
    m.xNome = QStringLiteral("JOSE CARLOS DA ESTRADA"), m.CPF = QStringLiteral("12345678909");
    c.Compl.xObs = QStringLiteral("ENTREGAR NO DEPOSITO DOS FUNDOS");
    c.infCTeSupl.qrCodCTe = qrCode(QStringLiteral("cte"), QStringLiteral("chCTe"), chave);
    c.procCTe.nProt = QStringLiteral("135260009876543");
    // One minute and twelve seconds after the issue time, so issue and authorisation can be told
    // apart in the print.
    c.procCTe.dhRecbto = QDateTime(QDate(2026, 12, 10), QTime(9, 31, 12));
    c.procCTe.cStat = 100;
    c.procCTe.chCTe = chave;
}

// Takes no number or count: the document is always number 77. The customer goes in `toma`, and
// sender and recipient are not filled, unlike in the road CT-e.
void cteOS(cte::TCTe &c)
{
    const QString chave = docfiscal::MontarChaveAcesso(35, kEmissao, QStringLiteral("11222333000181"), 67, 1, 77, 1, 30000077);
    c.infCTe.Id = QStringLiteral("CTe") + chave;
    c.infCTe.versao = 4;
    cte::TIde &i = c.ide;
    i.cUF = 35, i.modelo = 67, i.serie = 1, i.nCT = 77, i.dhEmi = kEmissao, i.CFOP = 5357;
    i.tpAmb = dfe::taProducao;
    i.natOp = QStringLiteral("TRANSPORTE DE PASSAGEIROS");
    i.tpServ = cte::tsNormal;
    i.xMunIni = QStringLiteral("SAO PAULO"), i.UFIni = QStringLiteral("SP");
    i.xMunFim = QStringLiteral("SANTOS"), i.UFFim = QStringLiteral("SP");
    emitente(c.Emit);
    c.toma.CNPJCPF = QStringLiteral("33444555000166");
    c.toma.IE = QStringLiteral("222333444555");
    c.toma.xNome = QStringLiteral("ESCOLA PRIMEIROS PASSOS LTDA");
    c.toma.enderToma.xLgr = QStringLiteral("RUA DA ESCOLA"), c.toma.enderToma.nro = QStringLiteral("10");
    c.toma.enderToma.xMun = QStringLiteral("SAO PAULO"), c.toma.enderToma.UF = QStringLiteral("SP");
    c.infCTeNorm.infServico.xDescServ = QStringLiteral("FRETAMENTO EXCURSAO ESCOLAR AO AQUARIO");
    c.infCTeNorm.infServico.qCarga = moeda("44");
    for (int n = 1; n <= 2; ++n) {
        cte::TinfDocRefCollectionItem &r = *c.infCTeNorm.infDocRef.New();
        // Gives 551 and 552, as the loop number is appended to the text "55".
        r.nDoc = QStringLiteral("55%1").arg(n);
        r.serie = QStringLiteral("1");
        r.vDoc = moeda("100.00");
    }
    c.infCTeNorm.rodoOS.TAF = QStringLiteral("123456789012");
    // Here the vehicle is a single record inside `rodoOS`, not an entry added to a collection as
    // in `rodo.veic`.
    c.infCTeNorm.rodoOS.veic.placa = QStringLiteral("ONI2B34");
    c.infCTeNorm.rodoOS.veic.RENAVAM = QStringLiteral("00123456789");
    c.infCTeNorm.rodoOS.veic.UF = QStringLiteral("SP");
    c.vPrest.vTPrest = moeda("2500.00");
    c.vPrest.vRec = moeda("2500.00");
    // One component carrying the whole 2500.00, so the components again add up to the total.
    cte::TCompCollectionItem &k = *c.vPrest.Comp.New();
    k.xNome = QStringLiteral("FRETAMENTO"), k.vComp = moeda("2500.00");
    // The path differs from the road CT-e's, but the query parameter keeps the name `chCTe`.
    c.infCTeSupl.qrCodCTe = qrCode(QStringLiteral("cteos"), QStringLiteral("chCTe"), chave);
    c.procCTe.nProt = QStringLiteral("135260001112223");
    c.procCTe.dhRecbto = QDateTime(QDate(2026, 12, 10), QTime(9, 40, 0));
    c.procCTe.cStat = 100;
}

// `documentos` may be zero: the two unloading municipalities are still there, just empty, and the
// totals come out as zero.
void mdfeRodoviario(mdfe::TMDFe &m, int documentos)
{
    const QString chave = docfiscal::MontarChaveAcesso(35, kEmissao, QStringLiteral("11222333000181"), 58, 1, 501, 1, 40000501);
    m.infMDFe.Id = QStringLiteral("MDFe") + chave;
    m.infMDFe.versao = 3;
    mdfe::TIde &i = m.Ide;
    // The model is text in this type, while the CT-e holds it as a number.
    i.cUF = 35, i.modelo = QStringLiteral("58"), i.serie = 1, i.nMDF = 501, i.dhEmi = kEmissao;
    i.tpAmb = dfe::taProducao, i.tpEmis = dfe::teNormal;
    i.UFIni = QStringLiteral("SP"), i.UFFim = QStringLiteral("PR");
    i.infPercurso.New()->UFPer = QStringLiteral("SC");
    mdfe::TinfMunCarregaCollectionItem &carrega = *i.infMunCarrega.New();
    carrega.cMunCarrega = 3550308, carrega.xMunCarrega = QStringLiteral("SAO PAULO");
    m.Emit.CNPJCPF = QStringLiteral("11222333000181");
    m.Emit.IE = QStringLiteral("110042490114");
    m.Emit.xNome = QStringLiteral("TRANSPORTES RODA VIVA LTDA");
    m.Emit.enderEmit.xLgr = QStringLiteral("AVENIDA DOS BANDEIRANTES"), m.Emit.enderEmit.nro = QStringLiteral("5000");
    m.Emit.enderEmit.xMun = QStringLiteral("SAO PAULO"), m.Emit.enderEmit.UF = QStringLiteral("SP");
    m.rodo.infANTT.RNTRC = QStringLiteral("12345678");
    m.rodo.veicTracao.placa = QStringLiteral("ABC1D23"), m.rodo.veicTracao.UF = QStringLiteral("SP");
    const char *condutores[][2] = {{"JOSE CARLOS DA ESTRADA", "12345678909"}, {"ANTONIO PEREIRA DOS SANTOS", "98765432100"}};
    for (const auto &[nome, cpf] : condutores) {
        mdfe::TcondutorCollectionItem &c = *m.rodo.veicTracao.condutor.New();
        c.xNome = QString::fromLatin1(nome), c.CPF = QString::fromLatin1(cpf);
    }
    mdfe::TveicReboqueCollectionItem &reboque = *m.rodo.veicReboque.New();
    reboque.placa = QStringLiteral("XYZ9K87"), reboque.UF = QStringLiteral("SP");
    const char *municipios[] = {"CURITIBA", "PONTA GROSSA"};
    for (int k = 0; k < 2; ++k) {
        // Both municipalities are added before the next loop, which reaches them by index 0 and 1.
        // The second code is simply the first plus one.
        mdfe::TinfMunDescargaCollectionItem &d = *m.infDoc.infMunDescarga.New();
        d.cMunDescarga = 4106902 + k;
        d.xMunDescarga = QString::fromLatin1(municipios[k]);
    }
    for (int n = 1; n <= documentos; ++n) {
        // Documents alternate between the municipalities: odd numbers go to index 1, PONTA GROSSA,
        // and even ones to index 0, CURITIBA. With a single document the first municipality stays
        // empty.
        mdfe::TinfMunDescargaCollectionItem &d = m.infDoc.infMunDescarga[n % 2];
        // One in three is a CT-e. With 7 documents, 3 and 6 are CT-e and the other five are NF-e.
        if (n % 3 == 0)
            d.infCTe.New()->chCTe = docfiscal::MontarChaveAcesso(35, kEmissao, QStringLiteral("11222333000181"), 57, 1, n, 1,
                                                                 50000000 + n);
        else
            d.infNFe.New()->chNFe = chaveNFe(n);
    }
    // The integer division counts the multiples of three the loop met: 7 / 3 = 2 CT-e, which
    // leaves 5 NF-e. It has to follow the rule in the loop above.
    m.tot.qCTe = documentos / 3;
    m.tot.qNFe = documentos - documentos / 3;
    m.tot.vCarga = Currency::fromString(QStringLiteral("98765.43"));
    m.tot.cUnid = dfe::uKG;
    m.tot.qCarga = Currency::fromString(QStringLiteral("12500.75"));
    mdfe::TSegCollectionItem &seg = *m.seg.New();
    seg.respSeg = mdfe::rsEmitente, seg.xSeg = QStringLiteral("SEGURADORA ESTRADA SEGURA SA");
    seg.CNPJ = QStringLiteral("55666777000188"), seg.nApol = QStringLiteral("APOL-778899");
    seg.aver.New()->nAver = QStringLiteral("AVB-445566");
    m.infAdic.infCpl = QStringLiteral("CARGA LACRADA NA ORIGEM");
    m.infMDFeSupl.qrCodMDFe = qrCode(QStringLiteral("mdfe"), QStringLiteral("chMDFe"), chave);
    m.procMDFe.nProt = QStringLiteral("935260000123456");
    m.procMDFe.dhRecbto = QDateTime(QDate(2026, 12, 10), QTime(10, 2, 3));
    m.procMDFe.cStat = 100;
}

} // namespace transportetestes
