/*
 * Checks that a body is refused as soon as its announced or received length passes the limit.
 */
#include "http/BodySizeLimit.h"

#include <gtest/gtest.h>

TEST(BodySizeLimit, AnnouncedOrReceivedLengthPastTheLimitThrows)
{
    HttpHead head;
    head.contentLength = 100;
    BodySizeLimit exact(100);
    exact.Begin(head);
    exact.Received(60);
    // 60 and 40 add up to exactly 100, which is still allowed; the next single byte is not.
    exact.Received(40);
    EXPECT_THROW(exact.Received(1), HttpError);

    head.contentLength = 101;
    EXPECT_THROW(BodySizeLimit(100).Begin(head), HttpError);

    // No length announced: only what arrives counts.
    head.contentLength = -1;
    // Without an argument the limit is that of a text answer, 2097152 bytes.
    BodySizeLimit unannounced;
    unannounced.Begin(head);
    unannounced.Received(kMaxTextAnswerBytes);
    try {
        unannounced.Received(1);
        ADD_FAILURE() << "a body past the limit was taken";
    } catch (const HttpError& e) {
        EXPECT_EQ(std::string(e.what()), "Answer too large: over 2097152 bytes, the limit of a text answer");
    }
}
