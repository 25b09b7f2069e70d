# Read by ctest after the unit cases are discovered: the longest of them start first where ctest has no
# timings of its own yet (a fresh build, as in CI). About the seconds a case takes on an idle machine; a name
# that is no longer there is passed over.
set_tests_properties(Loterie.TenThousandSpinsFollowTheDrawList PROPERTIES COST 6)
set_tests_properties(SaveFile.DamagedFilesGiveAnErrorNeverACrash PROPERTIES COST 5)
set_tests_properties(AudioClipsTest.MusicLoopsAreDistinctFromOneAnother PROPERTIES COST 3)
set_tests_properties(AudioClipsTest.EveryClipIsAudibleDoesNotClipAndEffectsStartAtOnce PROPERTIES COST 3)
set_tests_properties(AudioClipsTest.TheGamesMusicExistsAndLoopsForTwentyToFortySeconds PROPERTIES COST 3)
set_tests_properties(ParentalGate.RandomTappingNeverGetsThrough PROPERTIES COST 3)
set_tests_properties(TutorialLayout.FollowsTheWindowWhenItTurnsNarrowOrWide PROPERTIES COST 3)
