// CF-e extract texts, one version for every layout.
#include "documents/print/TextosCFe.h"

#include "documents/dfe/Conversao.h"
#include "documents/model/UtilNFe.h"
#include "documents/print/Formatos.h"
#include "platform/base/Format.h"

using namespace dfe;

namespace docprint::cfe {

using namespace docfiscal;

// Composes each text of the CF-e extract from the document model, so that layouts only place
// strings and caption-value pairs. The functions keep no state and can be called in any order.
// Optional parts are left out when their field is empty or their amount is zero, and amounts are
// taken from the document rather than recalculated. The issuer's heading is the trade name, or the
// legal name when there is none.
QString emitente(const TCFe &cfe)
{
    return cfe.Emit.xFant.isEmpty() ? cfe.Emit.xNome : cfe.Emit.xFant;
}

QStringList dadosEmitente(const TCFe &cfe)
{
    const auto &e = cfe.Emit.EnderEmit;
    const QString endereco = logradouro(e.xLgr, e.nro, e.xCpl);
    QStringList linhas;
    // The legal name is listed just when emitente() shows the trade name; otherwise it would
    // appear twice.
    if (!cfe.Emit.xFant.isEmpty())
        linhas << cfe.Emit.xNome;
    linhas << endereco + QStringLiteral(" - ") + e.xBairro << e.xMun + QStringLiteral(" - CEP ") + formatarCEP(e.CEP);
    QString documentos = QStringLiteral("CNPJ: ") + formatarCNPJCPF(cfe.Emit.CNPJ) + QStringLiteral("  IE: ") + cfe.Emit.IE;
    if (!cfe.Emit.IM.isEmpty())
        documentos += QStringLiteral("  IM: ") + cfe.Emit.IM;
    return linhas << documentos;
}

QString numeroExtrato(const TCFe &cfe)
{
    return QStringLiteral("Extrato No. %1").arg(cfe.ide.nCFe, 6, 10, QLatin1Char('0'));
}

QString titulo()
{
    return QStringLiteral("CUPOM FISCAL ELETRÔNICO - SAT");
}

QStringList marcasTeste(const TCFe &cfe)
{
    if (cfe.ide.tpAmb != taHomologacao)
        return {};
    return {QStringLiteral("= T E S T E ="), QString(32, u'>'), QString(32, u'>'), QString(32, u'>')};
}

QString consumidor(const TCFe &cfe)
{
    // The document number decides: without it a filled-in name is not printed either.
    if (cfe.Dest.CNPJCPF.isEmpty())
        return {};
    QString texto = QStringLiteral("CPF/CNPJ do Consumidor: ") + formatarCNPJCPF(cfe.Dest.CNPJCPF);
    if (!cfe.Dest.xNome.isEmpty())
        texto += QStringLiteral("\nRazão Social/Nome: ") + cfe.Dest.xNome;
    return texto;
}

QString cabecalhoItens()
{
    // The column order must match what item() writes, and the asterisk points to the tax note
    // added by observacoes().
    return QStringLiteral("# | COD | DESC | QTD | UN | VL UN R$ | (VL TR R$)* | VL ITEM R$");
}

// With `codigoEan` the barcode number replaces the product code, but an item without one falls
// back to its own code. A line reads like "001 789 CAFE 1,5 UN X 10,00 (2,00) 15,00".
QString item(const docfiscal::cfe::TDetCollectionItem &det, bool codigoEan)
{
    const auto &p = det.Prod;
    const QString codigo = codigoEan && !p.cEAN.isEmpty() ? p.cEAN : p.cProd;
    QString texto = QStringLiteral("%1 %2 %3 %4 %5 X %6")
                        .arg(det.nItem, 3, 10, QLatin1Char('0'))
                        .arg(codigo, p.xProd, quantidade(p.qCom, QString(), 3), p.uCom, valor(p.vUnCom));
    // The tax amount is optional, so the total is appended last and stays at the end of the line
    // either way.
    if (!det.Imposto.vItem12741.isZero())
        texto += QStringLiteral(" (%1)").arg(valor(det.Imposto.vItem12741));
    return texto + u' ' + valor(p.vProd);
}

// Gives an empty string both when printing is switched off and when the item has neither discount
// nor surcharge, so a caller can test the result for emptiness to skip the line.
QString ajustesItem(const docfiscal::cfe::TDetCollectionItem &det, bool imprimir)
{
    if (!imprimir)
        return {};
    QStringList partes;
    if (!det.Prod.vDesc.isZero())
        partes << QStringLiteral("desconto sobre item -") + valor(det.Prod.vDesc);
    if (!det.Prod.vOutro.isZero())
        partes << QStringLiteral("acréscimo sobre item +") + valor(det.Prod.vOutro);
    return partes.join(QStringLiteral("  "));
}

QList<std::pair<QString, QString>> totais(const TCFe &cfe)
{
    const auto &t = cfe.Total;
    // The gross total is present even when nothing adjusts it. Signs are added to the text here,
    // so discounts are expected as positive amounts.
    QList<std::pair<QString, QString>> linhas{{QStringLiteral("Total bruto de itens"), valor(t.ICMSTot.vProd)}};
    if (!t.ICMSTot.vDesc.isZero())
        linhas.append({QStringLiteral("Total de descontos sobre item"), QStringLiteral("-") + valor(t.ICMSTot.vDesc)});
    if (!t.ICMSTot.vOutro.isZero())
        linhas.append({QStringLiteral("Total de acréscimos sobre item"), QStringLiteral("+") + valor(t.ICMSTot.vOutro)});
    if (!t.DescAcrEntr.vDescSubtot.isZero())
        linhas.append({QStringLiteral("Desconto sobre subtotal"), QStringLiteral("-") + valor(t.DescAcrEntr.vDescSubtot)});
    if (!t.DescAcrEntr.vAcresSubtot.isZero())
        linhas.append({QStringLiteral("Acréscimo sobre subtotal"), QStringLiteral("+") + valor(t.DescAcrEntr.vAcresSubtot)});
    // Must stay last: bobina::pares() with `ultimoNegrito` puts the final pair in bold.
    linhas.append({QStringLiteral("TOTAL R$"), valor(t.vCFe)});
    return linhas;
}

QList<std::pair<QString, QString>> pagamentos(const TCFe &cfe)
{
    QList<std::pair<QString, QString>> linhas;
    for (int i = 0; i < cfe.Pagto.Count(); ++i)
        linhas.append({CodigoMPToDescricao(cfe.Pagto[i].cMP), valor(cfe.Pagto[i].vMP)});
    // Change follows the payments and is left out when zero, so the list is empty for a document
    // with neither.
    if (!cfe.Pagto.vTroco.isZero())
        linhas.append({QStringLiteral("Troco R$"), valor(cfe.Pagto.vTroco)});
    return linhas;
}

QStringList observacoes(const TCFe &cfe)
{
    QStringList linhas;
    for (int i = 0; i < cfe.obsFisco.Count(); ++i)
        linhas << cfe.obsFisco[i].xCampo + QStringLiteral(": ") + cfe.obsFisco[i].xTexto;
    // The heading is written if either of the two parts below exists, so it never stands alone.
    // The text is trimmed for the test, which makes one of blanks count as empty.
    if (!cfe.InfAdic.infCpl.trimmed().isEmpty() || !cfe.Total.vCFeLei12741.isZero())
        linhas << QStringLiteral("OBSERVAÇÕES DO CONTRIBUINTE");
    if (!cfe.InfAdic.infCpl.trimmed().isEmpty())
        linhas << cfe.InfAdic.infCpl.trimmed();
    if (!cfe.Total.vCFeLei12741.isZero())
        linhas << QStringLiteral("*Valor aproximado dos tributos deste cupom R$ %1 (conforme Lei Fed. 12.741/2012)")
                      .arg(valor(cfe.Total.vCFeLei12741));
    return linhas;
}

QString satDataHora(const TCFe &cfe)
{
    return QStringLiteral("SAT No. %1\n%2")
        .arg(FormatarNumeroComPontos(QString::number(cfe.ide.nserieSAT)),
             base::formatDateTime(QStringLiteral("dd/mm/yyyy - hh:nn:ss"), cfe.ide.Emissao()));
}

QString chaveEmGrupos(const TCFe &cfe)
{
    return FormatarChaveEmGrupos(cfe.infCFe.ID);
}

QStringList metadesChave(const TCFe &cfe)
{
    // A 44-digit key gives two halves of 22; the even count lets Code 128 set C encode each one in
    // digit pairs.
    return {cfe.infCFe.ID.left(22), cfe.infCFe.ID.mid(22)};
}

// The order of the five parts is fixed. A sale without a consumer keeps an empty place between two
// bars, so the signature remains the fifth part.
QString conteudoQRCode(const TCFe &cfe)
{
    // A local copy of the pt-BR settings gets the point as decimal separator, and the mask has no
    // thousands grouping: 1234.5 is written 1234.50, where valor() would give 1.234,50.
    base::FormatSettings ponto = base::FormatSettings::ptBR();
    ponto.decimalSeparator = u'.';
    // This is a Qt format, where MM is the month and mm the minutes, so the masks of Formatos
    // cannot be reused here.
    return QStringList{cfe.infCFe.ID, cfe.ide.Emissao().toString(QStringLiteral("yyyyMMddHHmmss")),
                       base::formatFloat(QStringLiteral("0.00"), cfe.Total.vCFe, ponto), cfe.Dest.CNPJCPF,
                       cfe.ide.assinaturaQRCODE}
        .join(u'|');
}

QString mensagemAppQRCode()
{
    return QStringLiteral("Consulte o QR Code pelo aplicativo  \"De olho na nota\", disponível na AppStore (Apple) e "
                          "PlayStore (Android)");
}

} // namespace docprint::cfe
