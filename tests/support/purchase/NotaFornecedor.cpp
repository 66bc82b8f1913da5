// The tests' supplier notes: the layout's groups in the schema's order, signed with xmlsec1.
#include "support/purchase/NotaFornecedor.h"

#include "support/TestCertificateAuthority.h"

#include "platform/security/Certificate.h"
#include "platform/security/XmlSignature.h"

#include <QStringList>

namespace purchasetest {

namespace {

// Assembles a supplier note as text, group by group, and signs it when asked. xmlNota first takes
// the access key from chave, which joins the state code from codigoUF, the issuer and the
// numbering, and closes it with the check digit from digito. The same key then feeds the ide
// group, the Id that the signature covers and the protocol. Each item goes through det, which asks
// icms for its tax group, and somaCentavos adds the item amounts for the totals. Values enter the
// XML unescaped, so texts in the note must already be valid XML content.
QString codigoUF(const QString &uf)
{
    if (uf == QLatin1String("PE"))
        return QStringLiteral("26");
    if (uf == QLatin1String("RJ"))
        return QStringLiteral("33");
    if (uf == QLatin1String("MG"))
        return QStringLiteral("31");
    // Any state not listed above, SP included, gets 35.
    return QStringLiteral("35");
}

QString cMun(const QString &uf) { return uf == QLatin1String("SP") ? QStringLiteral("3550308") : QStringLiteral("3304557"); }

// Walks the 43 characters from right to left with weights 2 to 9, starting again at 2 after 9. For
// a short text such as 43 the sum is 3*2 + 4*3 = 18, the remainder by 11 is 7 and the digit is 4.
int digito(const QString &chave43)
{
    int soma = 0, peso = 2;
    for (int i = chave43.size() - 1; i >= 0; --i) {
        // A digit counts as its own value, and a capital A (code 65) counts as 17, so letters must
        // be upper case to match the rule.
        soma += (chave43.at(i).unicode() - 48) * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    // Remainders 0 and 1 would give 11 and 10, which do not fit in one character, so both become
    // 0.
    return resto < 2 ? 0 : 11 - resto;
}

// Codes other than 60 and SN102 fall through to the taxed group. There the base is the item's
// vProd, but vICMS is copied as given and not worked out from the 18% rate, so a test that needs
// them to agree must set it.
QString icms(const ItemNota &i)
{
    if (i.icms == QLatin1String("60"))
        return QStringLiteral("<ICMS60><orig>0</orig><CST>60</CST></ICMS60>");
    if (i.icms == QLatin1String("SN102"))
        return QStringLiteral("<ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102>");
    return QStringLiteral("<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>%1</vBC><pICMS>18.00</pICMS>"
                          "<vICMS>%2</vICMS></ICMS00>")
        .arg(i.vProd, i.vICMS);
}

QString det(const ItemNota &i, int n, bool ibscbs)
{
    QString prod = QStringLiteral("<prod><cProd>%1</cProd><cEAN>%2</cEAN><xProd>%3</xProd><NCM>%4</NCM>")
                       .arg(i.cProd, i.cEAN, i.xProd, i.NCM);
    // The schema fixes the order of the elements: CEST is optional but has to stand between NCM
    // and CFOP, which is why prod is built in pieces.
    if (!i.CEST.isEmpty())
        prod += QStringLiteral("<CEST>%1</CEST>").arg(i.CEST);
    // The taxable unit, quantity and price repeat the commercial ones by using the same
    // placeholders twice.
    prod += QStringLiteral("<CFOP>%1</CFOP><uCom>%2</uCom><qCom>%3</qCom><vUnCom>%4</vUnCom><vProd>%5</vProd>"
                           "<cEANTrib>%6</cEANTrib><uTrib>%2</uTrib><qTrib>%3</qTrib><vUnTrib>%4</vUnTrib><indTot>1</indTot></prod>")
                .arg(i.CFOP, i.uCom, i.qCom, i.vUnCom, i.vProd, i.cEAN);
    const QString pis = i.pisBase.isEmpty()
        ? QStringLiteral("<PISNT><CST>07</CST></PISNT>")
        : QStringLiteral("<PISAliq><CST>01</CST><vBC>%1</vBC><pPIS>1.6500</pPIS><vPIS>%2</vPIS></PISAliq>").arg(i.pisBase, i.vPIS);
    QString imposto = QStringLiteral("<imposto><ICMS>%1</ICMS><PIS>%2</PIS>"
                                     "<COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS>")
                          .arg(icms(i), pis);
    if (ibscbs)
        imposto += QStringLiteral("<IBSCBS><CST>000</CST><cClassTrib>000001</cClassTrib></IBSCBS>");
    imposto += QStringLiteral("</imposto>");
    // The number is filled in first, then both texts in a single call, so a percent sign followed
    // by a digit in a product text is not taken for a placeholder.
    return QStringLiteral("<det nItem=\"%1\">%2%3</det>").arg(n).arg(prod, imposto);
}

// Adds one amount field over the items, chosen by member pointer, in whole cents so that no binary
// rounding enters the totals.
QString somaCentavos(const QList<ItemNota> &itens, QString ItemNota::*campo)
{
    qint64 centavos = 0;
    for (const ItemNota &i : itens) {
        const QStringList partes = (i.*campo).split(u'.');
        // The decimals are padded or cut to two digits, never rounded: 12.5 gives 1250 cents, 10
        // gives 1000 and 1.239 gives 123.
        centavos += partes.value(0).toLongLong() * 100 + partes.value(1).leftJustified(2, u'0').left(2).toLongLong();
    }
    // The cents are padded to two digits, so 1205 becomes 12.05 and not 12.5.
    return QStringLiteral("%1.%2").arg(centavos / 100).arg(centavos % 100, 2, 10, QLatin1Char('0'));
}

// Issued on first use and shared by the notes signed afterwards. Its CNPJ is the default one of
// NotaFornecedor; a note given another CNPJ is still signed with this certificate.
const security::Certificate &certificado()
{
    static const security::Certificate c = [] {
        testsupport::A1Options o;
        o.cnpj = QStringLiteral("34128745000152");
        const QString senha = QStringLiteral("fornecedor");
        return security::Certificate::fromPkcs12(testsupport::TestCertificateAuthority::instance().issueA1(o, senha), senha);
    }();
    return c;
}

} // namespace

QString chave(const NotaFornecedor &n)
{
    // The parts must add up to 43 characters: 2 state, 4 year and month, 14 CNPJ, 2 model, 3
    // series, 9 number, 1 emission type and 8 code. The default note gives a weighted sum of 600,
    // remainder 6 and check digit 5.
    const QString base = codigoUF(n.uf) + QStringLiteral("2512") + n.cnpj + QString::number(n.modelo) +
                         QStringLiteral("%1").arg(n.serie, 3, 10, QLatin1Char('0')) +
                         QStringLiteral("%1").arg(n.numero, 9, 10, QLatin1Char('0')) + QStringLiteral("1") + QStringLiteral("12345678");
    return base + QString::number(digito(base));
}

QByteArray xmlNota(const NotaFornecedor &n, bool assinar)
{
    const QString k = chave(n);
    const bool v4 = n.versao == QLatin1String("4.00");
    // The fixed cNF, tpEmis and the month of dhEmi repeat what chave puts into the key; change
    // them in both places or the note contradicts its own key.
    QString ide = QStringLiteral("<ide><cUF>%1</cUF><cNF>12345678</cNF><natOp>VENDA DE MERCADORIA</natOp><mod>%6</mod>"
                                 "<serie>%2</serie><nNF>%3</nNF><dhEmi>2025-12-10T10:00:00-03:00</dhEmi><tpNF>1</tpNF>"
                                 "<idDest>1</idDest><cMunFG>%4</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>%5</cDV>"
                                 "<tpAmb>2</tpAmb><finNFe>1</finNFe><indFinal>0</indFinal><indPres>9</indPres>"
                                 "<procEmi>0</procEmi><verProc>TESTE 1.0</verProc></ide>")
                      .arg(codigoUF(n.uf))
                      .arg(n.serie)
                      .arg(n.numero)
                      .arg(cMun(n.uf), k.right(1))
                      .arg(n.modelo);
    const QString emitente = QStringLiteral("<emit><CNPJ>%1</CNPJ><xNome>%2</xNome><xFant>FORNECEDOR</xFant><enderEmit>"
                                        "<xLgr>RUA DAS FLORES</xLgr><nro>100</nro><xBairro>CENTRO</xBairro><cMun>%3</cMun>"
                                        "<xMun>CIDADE</xMun><UF>%4</UF><CEP>01310100</CEP><cPais>1058</cPais><xPais>BRASIL</xPais>"
                                        "<fone>1133334444</fone></enderEmit><IE>%5</IE><CRT>%6</CRT></emit>")
                             .arg(n.cnpj, n.nome, cMun(n.uf), n.uf, n.ie)
                             .arg(n.crt);
    const QString tipoDest = n.destDoc.size() == 11 ? QStringLiteral("CPF") : QStringLiteral("CNPJ");
    // With no document the whole group is left out, since an empty CNPJ or CPF element would break
    // the schema.
    const QString dest = n.destDoc.isEmpty()
        ? QString()
        : QStringLiteral("<dest><%1>%2</%1><xNome>%3</xNome>"
                         "<enderDest><xLgr>RUA EMA</xLgr><nro>7</nro><xBairro>JARDIM</xBairro><cMun>3550308</cMun>"
                         "<xMun>SAO PAULO</xMun><UF>SP</UF><CEP>04208123</CEP><cPais>1058</cPais><xPais>BRASIL</xPais>"
                         "</enderDest><indIEDest>9</indIEDest></dest>")
              .arg(tipoDest, n.destDoc, n.destNome);
    QString dets;
    // Item numbers start at 1 in the layout, while the list starts at 0.
    for (int i = 0; i < n.itens.size(); ++i)
        dets += det(n.itens.at(i), i + 1, n.ibscbs && v4);
    const QString vProd = somaCentavos(n.itens, &ItemNota::vProd);
    const QString vICMS = somaCentavos(n.itens, &ItemNota::vICMS);
    // Freight, discount and the other additions are zero, so vNF takes the same sum as vProd.
    QString total = QStringLiteral("<total><ICMSTot><vBC>0.00</vBC><vICMS>%1</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP>"
                                   "<vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet>"
                                   "<vProd>%2</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII>"
                                   "<vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS>"
                                   "<vOutro>0.00</vOutro><vNF>%2</vNF></ICMSTot>")
                        .arg(vICMS, vProd);
    if (n.ibscbs && v4)
        total += QStringLiteral("<IBSCBSTot><vBCIBSCBS>0.00</vBCIBSCBS></IBSCBSTot>");
    total += QStringLiteral("</total>");
    const QString resto = QStringLiteral("<transp><modFrete>9</modFrete></transp><pag><detPag><tPag>90</tPag><vPag>0.00</vPag></detPag></pag>");
    const QString nfe = QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"%1\" Id=\"NFe%2\">")
                            .arg(n.versao, k) +
                        ide + emitente + dest + dets + total + resto + QStringLiteral("</infNFe></NFe>");
    QByteArray assinada = nfe.toUtf8();
    QString digest = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    if (assinar) {
        // The digest of the signature is kept because the protocol below repeats it as digVal.
        const security::SignedXml s = security::signXml(assinada, QStringLiteral("infNFe"), certificado());
        assinada = s.xml;
        digest = s.digestValue;
    }
    // An XML declaration may stand only at the very start of a document. One is added again below,
    // and inside nfeProc a second one would make the file malformed.
    if (assinada.startsWith("<?xml"))
        assinada = assinada.mid(assinada.indexOf("?>") + 2).trimmed();
    if (!n.protocolo)
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + assinada;
    const QString prot = QStringLiteral("<protNFe versao=\"%1\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
                                        "<chNFe>%2</chNFe><dhRecbto>2025-12-10T10:05:00-03:00</dhRecbto><nProt>135250000000001</nProt>"
                                        "<digVal>%3</digVal><cStat>%4</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>")
                             .arg(n.versao, k, digest)
                             .arg(n.cStat);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"" +
           n.versao.toUtf8() + "\">" + assinada + prot.toUtf8() + "</nfeProc>";
}

} // namespace purchasetest
