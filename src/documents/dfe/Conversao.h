// Converters between the layouts' codes and the enumerations of the fiscal document models.
#pragma once

#include "documents/dfe/Tipos.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <initializer_list>

namespace dfe {

// Text to value over two parallel lists: every code equal to `s` ignoring letter case picks the
// value at its position, so the last match wins. No match: ok false and the first value.
template <typename E>
E StrToEnumerado(bool &ok, const QString &s, std::initializer_list<QStringView> codes,
                 std::initializer_list<E> values)
{
    ok = false;
    E result = values.size() > 0 ? *values.begin() : E{};
    auto value = values.begin();
    for (auto code = codes.begin(); code != codes.end() && value != values.end(); ++code, ++value) {
        if (QStringView(s).compare(*code, Qt::CaseInsensitive) == 0) {
            result = *value;
            ok = true;
        }
    }
    return result;
}

// Value to text over two parallel lists: the code at the last position holding `value`, or empty.
template <typename E>
QString EnumeradoToStr(E value, std::initializer_list<QStringView> codes, std::initializer_list<E> values)
{
    QString result;
    auto v = values.begin();
    for (auto code = codes.begin(); code != codes.end() && v != values.end(); ++code, ++v) {
        if (*v == value)
            result = code->toString();
    }
    return result;
}

// The same two functions under the names some document units use.
template <typename E>
E StrToEnumValue(bool &ok, const QString &s, std::initializer_list<QStringView> codes,
                 std::initializer_list<E> values)
{
    return StrToEnumerado(ok, s, codes, values);
}
template <typename E>
QString EnumValueToStr(E value, std::initializer_list<QStringView> codes, std::initializer_list<E> values)
{
    return EnumeradoToStr(value, codes, values);
}

QString TipoImpressaoToStr(TpcnTipoImpressao v);
TpcnTipoImpressao StrToTipoImpressao(bool &ok, const QString &s);
QString TipoEmissaoToStr(TpcnTipoEmissao v);
TpcnTipoEmissao StrToTipoEmissao(bool &ok, const QString &s);
QString TipoAmbienteToStr(TpcnTipoAmbiente v);
TpcnTipoAmbiente StrToTipoAmbiente(bool &ok, const QString &s);
QString ProcessoEmissaoToStr(TpcnProcessoEmissao v);
TpcnProcessoEmissao StrToProcessoEmissao(bool &ok, const QString &s);
QString OrigemMercadoriaToStr(TpcnOrigemMercadoria v);
TpcnOrigemMercadoria StrToOrigemMercadoria(bool &ok, const QString &s);
QString CSOSNIcmsToStr(TpcnCSOSNIcms v);
TpcnCSOSNIcms StrToCSOSNIcms(bool &ok, const QString &s);
// Written and read codes differ for the sharing, transfer and other-state members ("10part",
// "41rep", "91"); cst01 ... cst74 have no code.
QString CSTIcmsToStr(TpcnCSTIcms v);
TpcnCSTIcms StrToCSTIcms(bool &ok, const QString &s);
QString CSTPisToStr(TpcnCstPis v);
TpcnCstPis StrToCSTPis(bool &ok, const QString &s);
QString CSTCofinsToStr(TpcnCstCofins v);
TpcnCstCofins StrToCSTCofins(bool &ok, const QString &s);
QString TipoRodadoToStr(TpcteTipoRodado v);
TpcteTipoRodado StrToTipoRodado(bool &ok, const QString &s);
QString TipoCarroceriaToStr(TpcteTipoCarroceria v);
TpcteTipoCarroceria StrToTipoCarroceria(bool &ok, const QString &s);
QString RegTribToStr(TpcnRegTrib v);
TpcnRegTrib StrToRegTrib(bool &ok, const QString &s);
QString RegTribISSQNToStr(TpcnRegTribISSQN v);
TpcnRegTribISSQN StrToRegTribISSQN(bool &ok, const QString &s);
QString IndRatISSQNToStr(TpcnindRatISSQN v);
TpcnindRatISSQN StrToIndRatISSQN(bool &ok, const QString &s);
QString IndRegraToStr(TpcnindRegra v);
TpcnindRegra StrToIndRegra(bool &ok, const QString &s);
QString CodigoMPToStr(TpcnCodigoMP v);
TpcnCodigoMP StrToCodigoMP(bool &ok, const QString &s);
QString UnidTranspToStr(TpcnUnidTransp v);
TpcnUnidTransp StrToUnidTransp(bool &ok, const QString &s);
QString UnidCargaToStr(TpcnUnidCarga v);
TpcnUnidCarga StrToUnidCarga(bool &ok, const QString &s);
QString IndIEDestToStr(TpcnindIEDest v);
TpcnindIEDest StrToIndIEDest(bool &ok, const QString &s);
QString IndIncentivoToStr(TpcnindIncentivo v);
TpcnindIncentivo StrToIndIncentivo(bool &ok, const QString &s);
QString TipoProprietarioToStr(TpcteProp v);
TpcteProp StrToTipoProprietario(bool &ok, const QString &s);
QString UnidadeMedidaToStr(TUnidMed v);
TUnidMed StrToUnidadeMedida(bool &ok, const QString &s);
TSituacaoDFe StrToSituacaoNFe(bool &ok, const QString &s);
QString ModalToStr(TpcteModal v);
TpcteModal StrToModal(bool &ok, const QString &s);
QString TipoNavegacaoToStr(TTipoNavegacao v);
TTipoNavegacao StrToTipoNavegacao(bool &ok, const QString &s);
QString TpIntegraToStr(TtpIntegra v);
TtpIntegra StrToTpIntegra(bool &ok, const QString &s);
QString IndicadorToStr(TIndicador v);
TIndicador StrToIndicador(bool &ok, const QString &s);
QString IndicadorExToStr(TIndicadorEx v);
TIndicadorEx StrToIndicadorEx(bool &ok, const QString &s);
QString TipoNFeToStr(TpcnTipoNFe v);
TpcnTipoNFe StrToTipoNFe(bool &ok, const QString &s);

// Printed texts and layout positions.
QString CSTIcmsToDescricao(TpcnCSTIcms v);
QString CodigoMPToDescricao(TpcnCodigoMP v);
QString ModalToDescricao(TpcteModal v);
QString UnidadeMedidaToSigla(TUnidMed v); // "NÃO DEFINIDO" for a value without one
// Layout position of the ICMS group of a CST ("02" for cst00 ... "10b"); empty for the others.
QString CSTIcmsToPosicaoLayout(TpcnCSTIcms v);
// Suffix of the group name ICMSSN... and its layout position; empty for csosnVazio.
QString CSOSNToGrupoICMSSN(TpcnCSOSNIcms v);
QString CSOSNToPosicaoLayout(TpcnCSOSNIcms v);

// Names some document units use for the same converters.
inline QString indRatISSQNToStr(TpcnindRatISSQN v) { return IndRatISSQNToStr(v); }
inline TpcnindRatISSQN StrToindRatISSQN(bool &ok, const QString &s) { return StrToIndRatISSQN(ok, s); }
inline QString indRegraToStr(TpcnindRegra v) { return IndRegraToStr(v); }
inline TpcnindRegra StrToindRegra(bool &ok, const QString &s) { return StrToIndRegra(ok, s); }
inline QString CSTIcmsToID(TpcnCSTIcms v) { return CSTIcmsToPosicaoLayout(v); }
// These two leave `target` unchanged for csosnVazio.
void CSOSNIcmsToGrupo(TpcnCSOSNIcms v, QString &target);
void CSOSNIcmsToID(TpcnCSOSNIcms v, QString &target);

// Event kinds: six-digit code ("-99999" for teNaoMapeado) and folder name ("Cancelamento").
QString TpEventoToStr(TpcnTpEvento v);
inline QString TipoEventoToCodigo(TpcnTpEvento v) { return TpEventoToStr(v); }
QString TipoEventoToStr(TpcnTpEvento v);

// IBGE state codes: -1 / empty text outside the 27 states (abbreviations in upper case).
int UFToCodigoUF(const QString &uf);
QString CodigoUFToUF(int codigo);

// "resNFe_v1.01" -> schresNFe; throws base::Error for a name that is no TSchemaDFe.
TSchemaDFe StrToSchemaDFe(const QString &s);

} // namespace dfe
