// The texts of the CF-e extract (sale and cancellation) that the graphic and the receipt-printer
// layouts both print, and the content of the CF-e's QR code.
#pragma once

#include "documents/model/CFe.h"

#include <QList>
#include <QStringList>

namespace docprint::cfe {

QString emitente(const docfiscal::TCFe &cfe);
QStringList dadosEmitente(const docfiscal::TCFe &cfe); // address, CNPJ / IE / IM
QString numeroExtrato(const docfiscal::TCFe &cfe);     // "Extrato No. 000001"
QString titulo();                                      // "CUPOM FISCAL ELETRÔNICO - SAT"
// The test marks of a homologation extract; empty in production.
QStringList marcasTeste(const docfiscal::TCFe &cfe);
QString consumidor(const docfiscal::TCFe &cfe); // empty without a consumer
QString cabecalhoItens();
QString item(const docfiscal::cfe::TDetCollectionItem &det, bool codigoEan);
QString ajustesItem(const docfiscal::cfe::TDetCollectionItem &det, bool imprimir);
QList<std::pair<QString, QString>> totais(const docfiscal::TCFe &cfe);
QList<std::pair<QString, QString>> pagamentos(const docfiscal::TCFe &cfe);
QStringList observacoes(const docfiscal::TCFe &cfe);
QString satDataHora(const docfiscal::TCFe &cfe); // "SAT No. 900.001.231" and the emission date-time
QString chaveEmGrupos(const docfiscal::TCFe &cfe);
// The two halves of the key that the extract prints as Code 128 (a whole key is too wide for the roll).
QStringList metadesChave(const docfiscal::TCFe &cfe);
// The QR code: key | yyyyMMddHHmmss | total with a point and two decimals | consumer's CPF or CNPJ
// | the device's assinaturaQRCODE.
QString conteudoQRCode(const docfiscal::TCFe &cfe);
QString mensagemAppQRCode(); // the "De olho na nota" message

} // namespace docprint::cfe
