// Enumerations of the document-component settings (libraries, TLS protocol, folder order).
#pragma once

namespace dfe {

enum TSSLLib : int { libNone, libOpenSSL, libCapicom, libCapicomDelphiSoap, libWinCrypt, libCustom };
enum TSSLCryptLib : int { cryNone, cryOpenSSL, cryCapicom, cryWinCrypt };
enum TSSLHttpLib : int { httpNone, httpWinINet, httpWinHttp, httpOpenSSL, httpIndy };
enum TSSLXmlSignLib : int { xsNone, xsXmlSec, xsMsXml, xsMsXmlCapicom, xsLibXml2 };
// Ordinals as the ini stores them; the transport maps them onto net::SslType one to one.
enum TSSLType : int { LT_all, LT_SSLv2, LT_SSLv3, LT_TLSv1, LT_TLSv1_1, LT_TLSv1_2, LT_TLSv1_3, LT_SSHv2 };
enum TTagOrdenacaoPath : int { opNenhum, opCNPJ, opModelo, opData, opLiteral, opIE };

} // namespace dfe
