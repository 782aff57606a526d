/*
 * Sets the User-Agent and Accept headers once, at construction, so that both kinds of request send
 * them through the same client.
 */
#include "configurator/win/WinWebClient.h"

WinWebClient::WinWebClient()
{
    client_.SetUserAgent("Mozilla/3.0 (compatible; Indy Library)");
    client_.SetAccept("text/html, */*");
}

void WinWebClient::Get(const std::string& url, HttpBodySink& sink)
{
    client_.Get(url, sink, HttpRequestOptions());
}

std::string WinWebClient::GetText(const std::string& url)
{
    return client_.GetText(url, HttpRequestOptions()).text;
}
