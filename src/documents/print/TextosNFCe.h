// The texts of the NFC-e's DANFE that the graphic and the receipt-printer layouts both print.
#pragma once

#include "documents/model/NFe.h"
#include "documents/print/DAZuDFeDANFeReport.h"

#include <QStringList>

namespace docprint::nfce {

QString titulo(); // "Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica"
QString emitente(const docfiscal::TNFe &nfe, bool nomeFantasia);
QString documentosEmitente(const docfiscal::TNFe &nfe); // CNPJ and IE
QString enderecoEmitente(const docfiscal::TNFe &nfe);
// The notices of homologation and contingency that apply (empty when none).
QStringList avisos(const docfiscal::TNFe &nfe);
// Code and description; quantity, unit, unit price and total of an item.
QString codigoDescricao(const docfiscal::TDetCollectionItem &det);
QString quantidadeValores(const docfiscal::TDetCollectionItem &det);
// The item's discount and surcharge line, when the setting asks for it; empty otherwise.
QString descontoAcrescimo(const docfiscal::TDetCollectionItem &det, TpcnImprimeDescAcrescItem modo);
// Caption-value pairs of the totals, payments and change.
QList<std::pair<QString, QString>> totais(const docfiscal::TNFe &nfe);
QList<std::pair<QString, QString>> pagamentos(const docfiscal::TNFe &nfe);
QString consultaChave(const docfiscal::TNFe &nfe);  // "Consulte pela Chave de Acesso em" + URL
QString consumidor(const docfiscal::TNFe &nfe);
QString identificacao(const docfiscal::TNFe &nfe); // number, series, date-time
QString via(bool viaConsumidor);
QString protocolo(const docfiscal::TNFe &nfe);
// The approximate taxes as the settings ask for them; empty when none are printed.
QString tributos(const docfiscal::TNFe &nfe, const TDAZuDFeDANFeReport &cfg);
QString cancelada(); // "NFC-e CANCELADA"

} // namespace docprint::nfce
