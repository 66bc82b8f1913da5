// Enumerations of the MDF-e alone (layout, modal, issuer and carrier types, insurance, cargo,
// payment, toll voucher, services and schemas) and their code converters.
#pragma once

#include "documents/dfe/Conversao.h"

#include <QString>

namespace mdfe {

// The order of every enumeration is part of it: a code that no entry has reads as the first value.
enum TVersaoMDFe : int { ve100, ve300 };
enum TModalMDFe : int { moRodoviario, moAereo, moAquaviario, moFerroviario };
enum TTpEmitenteMDFe : int { teTransportadora, teTranspCargaPropria, teTranspCTeGlobalizado };
// ttNenhum: no carrier type given (the XML leaves tpTransp out, the ini text writes "0").
enum TTransportadorMDFe : int { ttNenhum, ttETC, ttTAC, ttCTC };
enum TRspSegMDFe : int { rsEmitente, rsTomadorServico };
enum TCarga : int {
    tcGranelSolido, tcGranelLiquido, tcFrigorificada, tcConteinerizada, tcCargaGeral, tcNeogranel,
    tcPerigosaGranelSolido, tcPerigosaGranelLiquido, tcPerigosaCargaFrigorificada, tcPerigosaConteinerizada,
    tcPerigosaCargaGeral
};
enum TIndPag : int { ipVista, ipPrazo };
enum TComp : int { tcValePedagio, tcImpostos, tcDespesas, tcOutros };
enum TtpValePed : int { tvpNenhum, tvpTAG, tvpCupom, tvpCartao };
enum TcategCombVeic : int {
    tcNenhum, tcVeicCom2Eixos, tcVeicCom3Eixos, tcVeicCom4Eixos, tcVeicCom5Eixos, tcVeicCom6Eixos,
    tcVeicCom7Eixos, tcVeicCom8Eixos, tcVeicCom9Eixos, tcVeicCom10Eixos, tcVeicComAcima10Eixos
};
enum TtpAntecip : int { taNenhum, taNaoPermiteAntecipar, taPermiteAntecipar, taPermiteAnteciparComConfirmacao };
enum TLayOutMDFe : int {
    LayMDFeRecepcao, LayMDFeRetRecepcao, LayMDFeConsulta, LayMDFeStatusServico, LayMDFeEvento,
    LayMDFeConsNaoEnc, LayMDFeDistDFeInt, LayMDFeRecepcaoSinc, LayMDFeURLQRCode, LayURLConsultaMDFe
};
enum TSchemaMDFe : int {
    schErro, schMDFe, schEventoMDFe, schconsReciMDFe, schconsSitMDFe, schconsStatServMDFe, schmdfeModalAereo,
    schmdfeModalAquaviario, schmdfeModalFerroviario, schmdfeModalRodoviario, schevCancMDFe, schevEncMDFe,
    schevIncCondutorMDFe, schdistDFeInt, schconsMDFeNaoEnc, schevInclusaoDFeMDFe, schevPagtoOperMDFe,
    schevConfirmaServMDFe, schevAlteracaoPagtoServMDFe
};
// What the component is doing; no code.
enum TStatusDAZuMDFe : int {
    stMDFeIdle, stMDFeStatusServico, stMDFeRecepcao, stMDFeRetRecepcao, stMDFeConsulta, stMDFeRecibo,
    stMDFeEmail, stMDFeEvento, stMDFeDistDFeInt, stMDFeEnvioWebService
};

// Code to value: letter case ignored, no trimming; an unknown code gives the first value, ok false.
QString TpEmitenteMDFeToStr(TTpEmitenteMDFe v);
TTpEmitenteMDFe StrToTpEmitenteMDFe(bool &ok, const QString &s);
QString ModalMDFeToStr(TModalMDFe v);
TModalMDFe StrToModalMDFe(bool &ok, const QString &s);
QString TransportadorMDFeToStr(TTransportadorMDFe v);
TTransportadorMDFe StrToTransportadorMDFe(bool &ok, const QString &s);
QString RspSegMDFeToStr(TRspSegMDFe v);
QString RspSegMDFeToDescricao(TRspSegMDFe v); // "EMITENTE", "TOMADOR SERVICO"
TRspSegMDFe StrToRspSegMDFe(bool &ok, const QString &s);
QString CargaToStr(TCarga v);
TCarga StrToCarga(bool &ok, const QString &s);
QString IndPagToStr(TIndPag v);
TIndPag StrToIndPag(bool &ok, const QString &s);
QString CompToStr(TComp v);
TComp StrToComp(bool &ok, const QString &s);
// "1" for tiSim, empty text for tiNao; "0" and empty text read as tiNao.
QString IndAltoDesempToStr(dfe::TIndicador v);
dfe::TIndicador StrToIndAltoDesemp(bool &ok, const QString &s);
QString TpValePedToStr(TtpValePed v);
TtpValePed StrToTpValePed(bool &ok, const QString &s);
QString CategCombVeicToStr(TcategCombVeic v);
TcategCombVeic StrToCategCombVeic(bool &ok, const QString &s);
QString TpAntecipToStr(TtpAntecip v);
TtpAntecip StrToTpAntecip(bool &ok, const QString &s);
// The MDF-e event codes; registered in the event-code registry under "MDFe".
dfe::TpcnTpEvento StrToTpEventoMDFe(bool &ok, const QString &s);
void RegistrarEventosMDFe();

// The service name the endpoint table keys addresses by; empty for the two URL layouts.
QString LayOutMDFeToServico(TLayOutMDFe v);
TLayOutMDFe ServicoToLayOutMDFe(bool &ok, const QString &s);
// The schema a service's message is validated against; schErro for the URL layouts.
TSchemaMDFe LayOutMDFeToSchema(TLayOutMDFe v);
// The value's name without "sch": "MDFe", "evCancMDFe", "Erro".
QString SchemaMDFeToStr(TSchemaMDFe v);

QString VersaoMDFeToStr(TVersaoMDFe v);          // "1.00", "3.00"
TVersaoMDFe DblToVersaoMDFe(bool &ok, double d); // exactly 1 or 3; anything else ve100, ok false
double VersaoMDFeToDbl(TVersaoMDFe v);           // 1, 3; 0 for anything else
// versaoModal of infModal: the layout's version text for any of the four modals.
QString VersaoModalMDFeToStr(TVersaoMDFe versao, TModalMDFe modal);

} // namespace mdfe
