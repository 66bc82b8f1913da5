// NFC-e DANFE texts, one version for every layout.
#include "documents/print/TextosNFCe.h"

#include "documents/dfe/Conversao.h"
#include "documents/model/UtilNFe.h"
#include "documents/print/Formatos.h"

using namespace dfe;

namespace docprint::nfce {

using namespace docfiscal;

// Composes the wording of the NFC-e DANFE from the document model, and for the tax line also from
// the report settings. The functions are stateless and independent of each other, returning
// finished strings, lists of lines or caption-value pairs for a layout to place. Several return an
// empty result when there is nothing to print, which a layout can use to skip the line.
QString titulo()
{
    return QStringLiteral("Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica");
}

QString emitente(const TNFe &nfe, bool nomeFantasia)
{
    // Without a trade name the legal name is used even if the trade name was asked for, so the
    // heading is not blank on that account.
    return nomeFantasia && !nfe.Emit.xFant.isEmpty() ? nfe.Emit.xFant : nfe.Emit.xNome;
}

QString documentosEmitente(const TNFe &nfe)
{
    QString texto = QStringLiteral("CNPJ: ") + formatarCNPJCPF(nfe.Emit.CNPJCPF);
    if (!nfe.Emit.IE.isEmpty())
        texto += QStringLiteral("  IE: ") + nfe.Emit.IE;
    return texto;
}

QString enderecoEmitente(const TNFe &nfe)
{
    const TEndereco &e = nfe.Emit.EnderEmit;
    return logradouro(e.xLgr, e.nro, e.xCpl) + QStringLiteral(" - ") + e.xBairro + QStringLiteral(" - ") + e.xMun + QStringLiteral(" - ") + e.UF;
}

QStringList avisos(const TNFe &nfe)
{
    // The two conditions are independent: a document issued in contingency in the test environment
    // gets all three lines, the test notice first.
    QStringList lista;
    if (nfe.Ide.tpAmb == taHomologacao)
        lista << QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL");
    if (nfe.Ide.tpEmis != teNormal)
        lista << QStringLiteral("EMITIDA EM CONTINGÊNCIA") << QStringLiteral("Pendente de autorização");
    return lista;
}

QString codigoDescricao(const TDetCollectionItem &det)
{
    return det.Prod.cProd + u' ' + det.Prod.xProd;
}

QString quantidadeValores(const TDetCollectionItem &det)
{
    // The quantity shows up to three decimals, while both amounts have two.
    return QStringLiteral("%1 %2 x %3 = %4")
        .arg(quantidade(det.Prod.qCom.toDouble(), QString(), 3), det.Prod.uCom, valor(det.Prod.vUnCom),
             valor(det.Prod.vProd));
}

QString descontoAcrescimo(const TDetCollectionItem &det, TpcnImprimeDescAcrescItem modo)
{
    // Other charges, freight and insurance are shown as one surcharge: 1.00 + 2.00 + 0.50 prints
    // as +3,50. totais() groups the same three fields, so item lines and totals use the same
    // notion of surcharge.
    const base::Currency acrescimo = det.Prod.vOutro + det.Prod.vFrete + det.Prod.vSeg;
    // With neither a discount nor a surcharge the result is empty, whatever the mode.
    const bool temValor = !det.Prod.vDesc.isZero() || !acrescimo.isZero();
    if (modo == idaiNunca || (modo == idaiComValor && !temValor) || !temValor)
        return {};
    QStringList partes;
    if (!det.Prod.vDesc.isZero())
        partes << QStringLiteral("Desconto -") + valor(det.Prod.vDesc);
    if (!acrescimo.isZero())
        partes << QStringLiteral("Acréscimo +") + valor(acrescimo);
    return partes.join(QStringLiteral("  "));
}

QList<std::pair<QString, QString>> totais(const TNFe &nfe)
{
    const TICMSTot &t = nfe.Total.ICMSTot;
    // This is the number of item lines, not the sum of their quantities: one line with 5 units
    // counts as 1.
    QList<std::pair<QString, QString>> linhas{{QStringLiteral("Qtde. total de itens"), QString::number(nfe.Det.Count())},
                                              {QStringLiteral("Valor total R$"), valor(t.vProd)}};
    if (!t.vDesc.isZero())
        linhas.append({QStringLiteral("Desconto R$"), valor(t.vDesc)});
    const base::Currency acrescimo = t.vOutro + t.vFrete + t.vSeg;
    if (!acrescimo.isZero())
        linhas.append({QStringLiteral("Acréscimos R$"), valor(acrescimo)});
    // The payable amount comes from the document's own total and is not derived from the lines
    // above.
    linhas.append({QStringLiteral("Valor a Pagar R$"), valor(t.vNF)});
    return linhas;
}

QList<std::pair<QString, QString>> pagamentos(const TNFe &nfe)
{
    // The first pair holds the column captions, so the list has one entry even without payments
    // and the payments start at index 1.
    QList<std::pair<QString, QString>> linhas{{QStringLiteral("FORMA DE PAGAMENTO"), QStringLiteral("VALOR PAGO R$")}};
    for (int i = 0; i < nfe.pag.Count(); ++i)
        linhas.append({DescricaoFormaPagamento(nfe.pag[i].tPag, nfe.pag[i].xPag), valor(nfe.pag[i].vPag)});
    if (!nfe.pag.vTroco.isZero())
        linhas.append({QStringLiteral("Troco R$"), valor(nfe.pag.vTroco)});
    return linhas;
}

// Three lines in one string: the instruction, the consultation address from the document, and the
// key in groups.
QString consultaChave(const TNFe &nfe)
{
    return QStringLiteral("Consulte pela Chave de Acesso em\n") + nfe.infNFeSupl.urlChave + u'\n' +
           FormatarChaveEmGrupos(ChaveNFe(nfe));
}

QString consumidor(const TNFe &nfe)
{
    const TDest &d = nfe.Dest;
    // A name alone does not identify the consumer; a CPF, CNPJ or foreign id is needed.
    if (d.CNPJCPF.isEmpty() && d.idEstrangeiro.isEmpty())
        return QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO");
    // CPF or CNPJ wins over a foreign id when both are filled. Eleven characters are labelled CPF
    // and any other length CNPJ; a length other than 11 or 14 keeps its characters ungrouped.
    const QString documento = d.CNPJCPF.isEmpty() ? QStringLiteral("Id. Estrangeiro ") + d.idEstrangeiro
                              : d.CNPJCPF.size() == 11 ? QStringLiteral("CPF ") + formatarCNPJCPF(d.CNPJCPF)
                                                       : QStringLiteral("CNPJ ") + formatarCNPJCPF(d.CNPJCPF);
    QString texto = QStringLiteral("CONSUMIDOR - ") + documento;
    if (!d.xNome.isEmpty())
        texto += QStringLiteral(" - ") + d.xNome;
    return texto;
}

QString identificacao(const TNFe &nfe)
{
    // The number is padded in an inner string first, so 1687 becomes 000001687, without the dots
    // of numeroDocumento().
    return QStringLiteral("NFC-e nº %1 Série %2 %3")
        .arg(QStringLiteral("%1").arg(nfe.Ide.nNF, 9, 10, QLatin1Char('0')), serieDocumento(nfe.Ide.serie),
             dataHora(nfe.Ide.dEmi));
}

QString via(bool viaConsumidor)
{
    return viaConsumidor ? QStringLiteral("Via Consumidor") : QStringLiteral("Via Estabelecimento");
}

QString protocolo(const TNFe &nfe)
{
    // Without a protocol number the receipt date is not printed either, as it has no meaning on
    // its own.
    if (nfe.procNFe.nProt.isEmpty())
        return {};
    return QStringLiteral("Protocolo de autorização: %1\nData de autorização: %2")
        .arg(nfe.procNFe.nProt, dataHora(nfe.procNFe.dhRecbto));
}

QString tributos(const TNFe &nfe, const TDAZuDFeDANFeReport &cfg)
{
    // One non-zero amount in the settings is enough to select the split text, even if the mode
    // does not ask for it; the other two are then printed as 0,00.
    const bool informados = !cfg.vTribFed.isZero() || !cfg.vTribEst.isZero() || !cfg.vTribMun.isZero();
    // Tested before the amounts, so switching the tax line off also overrides amounts given in the
    // settings.
    if (cfg.ImprimeTributos == trbNenhum)
        return {};
    if (cfg.ImprimeTributos == trbSeparadamente || informados)
        return QStringLiteral("Tributos Totais Incidentes (Lei Federal 12.741/2012): Federal R$ %1 Estadual R$ %2 "
                              "Municipal R$ %3")
            .arg(valor(cfg.vTribFed), valor(cfg.vTribEst), valor(cfg.vTribMun));
    // Reached when a tax line is wanted but no split amounts were given; the figure is then the
    // document's own total.
    return QStringLiteral("Tributos Totais Incidentes (Lei Federal 12.741/2012): R$ %1").arg(valor(nfe.Total.ICMSTot.vTotTrib));
}

QString cancelada()
{
    return QStringLiteral("NFC-e CANCELADA");
}

} // namespace docprint::nfce
