# The unit cases long enough to run on their own, each with about the seconds it takes on an idle machine:
# they start first where ctest has no timings of its own yet (a fresh build, as in CI) and run side by side;
# every other case runs with the rest of its suite (tests/support/GroupCases.cmake). "Suite.*" gives the cost
# of a suite's entry, whose cases share work. A name that is no longer there is passed over.
set(UNIT_COSTS
    Loterie.TenThousandSpinsFollowTheDrawList 6
    SaveFile.DamagedFilesGiveAnErrorNeverACrash 5
    BundleDownload.EachFaultFailsAndARetryAfterItSucceeds 4
    GameClipsTest.* 3
    ParentalGate.RandomTappingNeverGetsThrough 2
    TutorialLayout.FollowsTheWindowWhenItTurnsNarrowOrWide 2
    RenderTest.TheGalleryShowsEveryModelWithItsName 1.5
)
