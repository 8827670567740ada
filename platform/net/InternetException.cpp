/*
 * Turns an internet error code into a message for the user: a general text unless the code has its
 * own case, converted from UTF-8 by CStringFromUtf8, with the library's detail appended after " -
 * " when there is any.
 */
#include "InternetException.h"

#include "Codec932.h"

CString CInternetException::GetErrorMessage() const {
    const char* text = "通信中にエラーが起きました";
    switch (m_dwError) {
        case ERROR_INTERNET_TIMEOUT:
            text = "サーバーからの応答がありません";
            break;
        case ERROR_INTERNET_INVALID_URL:
        case ERROR_INTERNET_UNRECOGNIZED_SCHEME:
            text = "アドレスが正しくありません";
            break;
        case ERROR_INTERNET_NAME_NOT_RESOLVED:
            text = "サーバーが見つかりません";
            break;
        case ERROR_INTERNET_CANNOT_CONNECT:
            text = "サーバーに接続できません";
            break;
        case ERROR_INTERNET_SEC_INVALID_CERT:
            text = "サーバーの証明書を確認できません";
            break;
        case ERROR_HTTP_REDIRECT_FAILED:
            text = "転送先に接続できません";
            break;
        case ERROR_INTERNET_REPLY_TOO_LARGE:
            text = "受信データが大きすぎます";
            break;
        case ERROR_INTERNET_OPERATION_CANCELLED:
            text = "通信を中止しました";
            break;
        // Codes without a case, such as ERROR_INTERNET_INTERNAL_ERROR or
        // ERROR_INTERNET_CONNECTION_ABORTED, keep the general text.
        default:
            break;
    }
    CString message = CStringFromUtf8(text);
    if (!m_strDetail.IsEmpty()) message += " - " + m_strDetail;
    return message;
}
